/*
 * Checks the launcher badge signal as a listener on the session bus receives it. One connection
 * sends a signal for each label, a second records them, and the recorded parameters are parsed
 * into plain values and compared by position with the table of cases.
 */
#include "platform/linux/launcher_badge.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bus_test_support.hpp"
#include "platform/linux/desktop_services.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

// The defaults match no case in the table, so a field left unset shows up as a mismatch.
struct Update {
    std::string app_uri;
    std::int64_t count = -1;
    bool count_visible = true;
    bool operator==(const Update&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Update& update) {
    return out << update.app_uri << " count=" << update.count
               << " visible=" << update.count_visible;
}

Update parse_update(GVariant* parameters) {
    Update update;
    const gchar* app_uri = nullptr;
    GVariant* properties = nullptr;
    // "&s" borrows the string from parameters, while "@a{sv}" returns a new reference that has to
    // be released below.
    g_variant_get(parameters, "(&s@a{sv})", &app_uri, &properties);
    update.app_uri = app_uri;
    // A failed lookup leaves its target untouched, so -1 remains when the key is missing or has
    // another type.
    gint64 count = -1;
    gboolean visible = TRUE;
    EXPECT_TRUE(g_variant_lookup(properties, "count", "x", &count));
    EXPECT_TRUE(g_variant_lookup(properties, "count-visible", "b", &visible));
    update.count = count;
    update.count_visible = visible != FALSE;
    g_variant_unref(properties);
    return update;
}

TEST(LauncherBadgeTest, UpdateCarriesTheCountOfTheBadgeText) {
    struct Case {
        const char* label;
        std::int64_t count;
        bool visible;
    };
    // "99+" keeps its number, 99; text that is not a positive count gives 0 and hides the badge.
    const Case cases[] = {
        {"7", 7, true},  {"99", 99, true},  {"99+", 99, true}, {"", 0, false},
        {"0", 0, false}, {"abc", 0, false}, {"7x", 0, false},  {"-3", 0, false},
    };
    const auto sender = testing::open_session_connection();
    const auto listener = testing::open_session_connection();
    testing::SignalRecorder updates(listener.get(), kLauncherEntryPath,
                                    "com.canonical.Unity.LauncherEntry", "Update");
    // The match rule reaches the bus before the first signal does.
    ASSERT_TRUE(testing::name_has_owner(listener.get(), "org.freedesktop.DBus"));

    for (const Case& c : cases) {
        send_launcher_badge(sender.get(), kDesktopFileName, c.label);
    }
    const std::size_t expected = std::size(cases);
    ASSERT_TRUE(testing::pump_until([&] { return updates.received().size() == expected; },
                                    testing::kBusTimeout));
    // The bus keeps the order of one sender's signals, so signal i belongs to case i.
    for (std::size_t i = 0; i < expected; ++i) {
        EXPECT_EQ(parse_update(updates.received()[i].get()),
                  (Update{"application://app.tallowin.desktop.desktop", cases[i].count,
                          cases[i].visible}))
            << "label '" << cases[i].label << "'";
    }
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
