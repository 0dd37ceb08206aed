/*
 * Checks the text encoding and the launch key built on it. Encoding vectors come first, then the
 * key's length, alphabet and freshness, and then matching. Keys made from fixed bytes give
 * repeatable texts, while generated ones are only compared with each other.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/bridge_invoke_key.hpp"
#include "platform/linux/bridge_z85.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

// The order is part of the encoding: a character's position is its digit value, from 0 to 84.
constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

TEST(Z85, EncodesGroupsOfFourBytes) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    // Four bytes form one big-endian number written as five base-85 digits. 0xFFFFFFFF is
    // 4294967295, with the digits 82, 23, 54, 12, 0, which the alphabet turns into "%nSc0".
    for (const auto& [bytes, text] : std::vector<Case>{
             {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
             {{}, ""},
             {{0, 0, 0, 0}, "00000"},
             {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
         }) {
        EXPECT_EQ(z85_encode(bytes), text);
    }
    for (const std::size_t size : {1u, 2u, 3u, 5u, 15u}) {
        // There is no padding, so a length that is not a multiple of four has no encoding.
        EXPECT_FALSE(z85_encode(std::vector<std::uint8_t>(size))) << size;
    }
}

TEST(InvokeKey, IsTwentyZ85CharactersFreshForEveryLaunch) {
    const auto first = InvokeKey::generate();
    const auto second = InvokeKey::generate();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text().size(), 20u);
    EXPECT_EQ(first->text().find_first_not_of(kZ85Alphabet), std::string::npos);
    EXPECT_NE(first->text(), second->text());

    std::array<std::uint8_t, InvokeKey::kBytes> bytes{};
    bytes[0] = 0x86;
    // Only the first group is non-zero: 0x86000000 has the digits 43, 5, 62, 17, 49, giving
    // "H5.hN". The other three groups become zeros.
    EXPECT_EQ(InvokeKey::from_bytes(bytes).text(), "H5.hN000000000000000");
}

TEST(InvokeKey, MatchesOnlyItsOwnText) {
    std::array<std::uint8_t, InvokeKey::kBytes> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 17 + 3);
    }
    const InvokeKey key = InvokeKey::from_bytes(bytes);
    const std::string& text = key.text();
    EXPECT_TRUE(key.matches(text));

    // Swapping to 'b' when the character is already 'a' guarantees a real difference, whatever the
    // key's text is.
    std::string first_differs = text;
    first_differs.front() = first_differs.front() == 'a' ? 'b' : 'a';
    std::string last_differs = text;
    last_differs.back() = last_differs.back() == 'a' ? 'b' : 'a';
    // The last entry has the right length but ends in a zero byte, which a comparison that stops
    // at a terminator could misjudge.
    for (const std::string& other :
         {std::string(), text.substr(0, 19), text + "x", first_differs, last_differs,
          std::string(20, '0'), text.substr(0, 19) + '\0'}) {
        EXPECT_FALSE(key.matches(other)) << other;
    }
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
