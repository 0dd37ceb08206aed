/*
 * Checks how the three optional parts of a posted message become a command with one payload.
 * Without bytes the payload is the arguments' text, untouched; with bytes it is a raw byte
 * payload. A missing command or a malformed byte list gives an error instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/bridge_message.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

// The keys in the first row are not sorted and come back in the same order, so the text is passed
// on and not parsed and written again. Missing arguments become "{}".
TEST(BridgeMessage, TakesTheCommandAndTheArgumentsTextAsPosted) {
    struct Case {
        PostedMessage posted;
        std::string_view payload;
    };
    for (const auto& [posted, payload] : std::vector<Case>{
             {{"badge_set", R"({"count":3,"a":1})", std::nullopt}, R"({"count":3,"a":1})"},
             {{"shell_ready", std::nullopt, std::nullopt}, "{}"},
             // Whatever else the text is goes on as it is, for the command's reader to refuse.
             {{"badge_set", "[1]", std::nullopt}, "[1]"},
             {{"badge_set", "not json", std::nullopt}, "not json"},
         }) {
        const auto message = read_bridge_message(posted);
        ASSERT_TRUE(message) << posted.command.value();
        EXPECT_EQ(message.value().command, posted.command.value());
        EXPECT_EQ(std::get<std::string>(message.value().payload), payload);
    }
}

TEST(BridgeMessage, ByteValuesBecomeARawPayload) {
    struct Case {
        std::string_view bytes_json;
        std::vector<std::uint8_t> bytes;
    };
    for (const auto& [bytes_json, bytes] :
         std::vector<Case>{{"[0,7,255]", {0, 7, 255}}, {"[]", {}}}) {
        // Arguments are given as well, and the bytes take precedence. An empty list "[]" still
        // gives a byte payload, which is different from having no bytes at all.
        const auto message = read_bridge_message({"x", "{}", std::string(bytes_json)});
        ASSERT_TRUE(message) << bytes_json;
        EXPECT_EQ(std::get<platform::BytesPayload>(message->payload).bytes, bytes);
    }
}

TEST(BridgeMessage, RefusesEveryOtherShape) {
    // The first case lacks the command; the ones added below have a command and a bad byte list.
    std::vector<PostedMessage> refused = {{std::nullopt, "{}", std::nullopt}};
    // Covers numbers outside 0 to 255, a fraction, elements and containers of the wrong type,
    // null, and JSON that is cut off.
    for (const char* bytes :
         {"[256]", "[-1]", "[1.5]", "[\"1\"]", "\"AAE=\"", "{\"0\":1}", "null", "[1"}) {
        refused.push_back({"x", std::nullopt, bytes});
    }
    for (const PostedMessage& posted : refused) {
        const auto message = read_bridge_message(posted);
        ASSERT_FALSE(message) << posted.bytes_json.value_or("");
        // Only the prefix is checked, which leaves the detail after it free to change.
        EXPECT_TRUE(message.error().text.starts_with("malformed bridge call: "));
    }
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
