/*
 * Drives PageListeners directly, with no page or webview. Listen and unlisten calls carry JSON
 * arguments and change a record of handler ids by event name, and ids_for reads it back. The
 * second test feeds in bad arguments and checks the error texts and that nothing was recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/bridge_page_listeners.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

// The responder is null because these tests read the result from the return value.
platform::CommandCall call(std::string name, std::string args) {
    return {std::move(name), std::move(args), nullptr};
}

auto listen(PageListeners& listeners, std::string args) {
    return listeners.listen(call("plugin:event|listen", std::move(args)));
}

auto unlisten(PageListeners& listeners, std::string args) {
    return listeners.unlisten(call("plugin:event|unlisten", std::move(args)));
}

// Runs through one life of the record: adding, repeating, removing and clearing.
TEST(PageListeners, RecordsHandlerIdsByEventNameUntilUnlistened) {
    PageListeners listeners;
    // A successful listen answers with the handler's own id as JSON text, and the page can later
    // send it back as eventId.
    EXPECT_EQ(listen(listeners, R"({"event":"shell://link","handler":7})"), "7");
    EXPECT_EQ(listen(listeners, R"({"event":"shell://link","handler":2})"), "2");
    EXPECT_EQ(listen(listeners, R"({"event":"shell://link","handler":7})"), "7");
    EXPECT_EQ(listen(listeners, R"({"event":"shell://update","handler":3})"), "3");
    // 7 was registered twice and 2 after it, yet the list is {2, 7}: an id is kept once, and the
    // ids come in ascending order.
    EXPECT_EQ(listeners.ids_for("shell://link"), (std::vector<std::uint32_t>{2, 7}));
    EXPECT_EQ(listeners.ids_for("shell://update"), (std::vector<std::uint32_t>{3}));
    EXPECT_TRUE(listeners.ids_for("shell://secret-down").empty());
    // A prefix of a known name finds nothing; names match whole.
    EXPECT_TRUE(listeners.ids_for("shell://lin").empty());

    EXPECT_EQ(unlisten(listeners, R"({"event":"shell://link","eventId":7})"), "null");
    // Removing an id that is not recorded is no error and gives the same "null" as a real removal,
    // so unlisten can be repeated.
    EXPECT_EQ(unlisten(listeners, R"({"event":"shell://link","eventId":99})"), "null");
    EXPECT_EQ(unlisten(listeners, R"({"event":"shell://update","eventId":2})"), "null")
        << "an id of another event is not that event's";
    EXPECT_EQ(listeners.ids_for("shell://link"), (std::vector<std::uint32_t>{2}));

    listeners.clear();
    EXPECT_TRUE(listeners.ids_for("shell://link").empty());
    EXPECT_TRUE(listeners.ids_for("shell://update").empty());
}

// Failures name the argument and the command, and the page sees these texts, so the fixed parts
// are compared exactly.
TEST(PageListeners, RefusesArgumentsWithTheReadersTexts) {
    PageListeners listeners;
    EXPECT_EQ(listen(listeners, R"({"handler":1})").error(),
              "invalid args `event` for command `plugin:event|listen`: command "
              "plugin:event|listen missing required key event");
    // The reader's own description of a mismatch follows the fixed part.
    EXPECT_TRUE(listen(listeners, R"({"event":"x","handler":-1})")
                    .error()
                    .starts_with("invalid args `handler` for command `plugin:event|listen`: "));
    // Handler ids are unsigned 32-bit integers, so a negative number and a fraction are both
    // refused.
    EXPECT_TRUE(listen(listeners, R"({"event":"x","handler":1.5})")
                    .error()
                    .starts_with("invalid args `handler` for command `plugin:event|listen`: "));
    EXPECT_TRUE(unlisten(listeners, R"({"event":5,"eventId":1})")
                    .error()
                    .starts_with("invalid args `event` for command `plugin:event|unlisten`: "));
    // A byte payload has no keys to read, so it fails at the first argument, event, with a text of
    // its own.
    EXPECT_EQ(
        listeners.listen({"plugin:event|listen", platform::BytesPayload{{1}}, nullptr}).error(),
        "invalid args `event` for command `plugin:event|listen`: command "
        "plugin:event|listen expected a value for key event but the IPC call used a bytes "
        "payload");
    // The refused calls for "x" left no record behind.
    EXPECT_TRUE(listeners.ids_for("x").empty());
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
