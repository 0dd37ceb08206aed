#include "tallowin/core/unread_labels.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tallowin::core {
namespace {

TEST(BadgeLabel, CapsAtNinetyNine) {
    struct Case {
        std::uint32_t count;
        std::string label;
    };
    const std::vector<Case> cases = {
        {0, ""}, {1, "1"}, {7, "7"}, {99, "99"}, {100, "99+"}, {4294967295U, "99+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(badge_label(c.count), c.label) << c.count;
    }
}

TEST(TrayTooltip, ShowsTheCountInEitherLanguage) {
    struct Case {
        Language language;
        std::uint32_t count;
        std::string text;
    };
    const std::string dash = " \xE2\x80\x94 ";
    const std::string korean_unread = "\uC548 \uC77D\uC74C ";
    const std::vector<Case> cases = {
        {Language::English, 0, "Tallowin"},
        {Language::Korean, 0, "Tallowin"},
        {Language::English, 1, "Tallowin" + dash + "1 unread"},
        {Language::English, 150, "Tallowin" + dash + "99+ unread"},
        {Language::Korean, 7, "Tallowin" + dash + korean_unread + "7"},
        {Language::Korean, 100, "Tallowin" + dash + korean_unread + "99+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tray_tooltip(c.language, c.count), c.text)
            << (c.language == Language::English ? "English " : "Korean ") << c.count;
    }
}

}  // namespace
}  // namespace tallowin::core
