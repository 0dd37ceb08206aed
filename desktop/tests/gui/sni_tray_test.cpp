/*
 * Exercises a tray icon over the session bus, much as a desktop panel would. The SniTray lives on
 * tray_bus, while client reads its properties and calls its item and menu objects; clicks come
 * back through the callbacks from config and are recorded in menu_events and icon_events. Bus
 * names change hands asynchronously, so the tests pump the main context until the expected owner
 * or signal is seen. The trays here share one bus name, so a tray must have released it before the
 * next is made.
 */
#include "platform/linux/sni_tray.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bus_test_support.hpp"
#include "fake_status_notifier_watcher.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

using testing::FakeStatusNotifierWatcher;
using testing::HostRegistered;

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr std::uint32_t kIconSide = 32;

// The name joins the process id and a fixed 1, so process 4242 expects
// org.kde.StatusNotifierItem-4242-1. Built on first use and kept for the life of the process,
// which keeps the returned reference valid.
const std::string& item_name() {
    static const std::string name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
    return name;
}

// A 32x32 icon whose every pixel is distinct in all four channels, so a swapped channel or a
// wrong row shows.
manifest::Icon test_icon() {
    manifest::Icon icon{kIconSide, kIconSide, {}};
    for (std::uint32_t i = 0; i < kIconSide * kIconSide; ++i) {
        // Red holds the low byte of the pixel's index and green the high byte, since 1024 pixels
        // do not fit in one byte. Pixel 300 is 0x012C, so it gets red 2C and green 01.
        icon.rgba.push_back(static_cast<std::uint8_t>(i));
        icon.rgba.push_back(static_cast<std::uint8_t>(i >> 8));
        icon.rgba.push_back(0xA0);
        icon.rgba.push_back(0xF0);
    }
    return icon;
}

// "Click Left Up" and the like, so recorded events compare and print plainly.
std::string describe(const platform::TrayIconEvent& event) {
    using platform::TrayIconEventKind;
    // These tables are indexed by the enums' numeric values, so their order must follow the enums
    // and a new enumerator needs an entry here.
    const char* kinds[] = {"Click", "DoubleClick", "Enter", "Move", "Leave"};
    const char* buttons[] = {"Left", "Right", "Middle"};
    const char* states[] = {"Up", "Down"};
    return std::string(kinds[static_cast<int>(event.kind)]) + " " +
           buttons[static_cast<int>(event.button)] + " " + states[static_cast<int>(event.state)];
}

class SniTrayTest : public ::testing::Test {
  protected:
    // Returns a fresh configuration that a test may alter before passing it to make_tray. The
    // callbacks capture the fixture, so a tray built from it must not outlive the test.
    platform::TrayConfig config() {
        platform::TrayConfig config;
        config.id = "main";
        config.tooltip = "Tallowin";
        config.menu = {{"open", "Open Tallowin"}, {"quit", "Quit"}};
        config.menu_on_left_click = false;
        config.icon = test_icon();
        // The id arrives as a view, so it is copied into a string that outlasts the callback.
        config.on_menu_event = [this](std::string_view id) { menu_events.emplace_back(id); };
        config.on_icon_event = [this](const platform::TrayIconEvent& e) {
            icon_events.push_back(describe(e));
        };
        return config;
    }

    // A tray built from `config()` whose name is owned on the bus.
    std::unique_ptr<SniTray> make_tray(std::optional<platform::TrayConfig> custom = {}) {
        auto tray = SniTray::create(tray_bus.get(), custom ? *std::move(custom) : config());
        // ASSERT macros work only in functions that return void, so a failure is recorded here and
        // the caller gets null.
        EXPECT_TRUE(tray.has_value()) << (tray ? "" : tray.error().text);
        if (!tray) {
            return nullptr;
        }
        // Owning the name is confirmed through the second connection, since the calls that follow
        // address the tray by that name.
        EXPECT_TRUE(
            testing::pump_until([&] { return testing::name_has_owner(client.get(), item_name()); },
                                testing::kBusTimeout));
        return std::move(*tray);
    }

    // Reads through the bus and not from the SniTray object, so the exported value and its type
    // are what is tested.
    platform::Result<dbus::VariantPtr> item_property(const std::string& name) {
        return testing::get_property(client.get(), item_name(), kItemPath, kItemInterface, name);
    }

    platform::Result<dbus::VariantPtr> call_item(const std::string& method, GVariant* args) {
        return testing::call(client.get(), item_name(), kItemPath, kItemInterface, method, args);
    }

    platform::Result<dbus::VariantPtr> call_menu(const std::string& method, GVariant* args) {
        return testing::call(client.get(), item_name(), kMenuPath, kMenuInterface, method, args);
    }

    // The tooltip's title and body.
    std::pair<std::string, std::string> tooltip_texts() {
        auto tooltip = item_property("ToolTip");
        EXPECT_TRUE(tooltip.has_value());
        if (!tooltip) {
            return {};
        }
        const gchar* icon_name = nullptr;
        GVariant* pixmaps = nullptr;
        const gchar* title = nullptr;
        const gchar* body = nullptr;
        // The strings marked & are borrowed from the tuple, while @ hands out a new reference to
        // the pixmap list, which is released below.
        g_variant_get(tooltip->get(), "(&s@a(iiay)&s&s)", &icon_name, &pixmaps, &title, &body);
        EXPECT_EQ(g_variant_n_children(pixmaps), 0U);
        g_variant_unref(pixmaps);
        // The pair copies both strings before the tooltip variant that owns them is destroyed.
        return {title, body};
    }

    // Two connections, so the client's requests reach the tray as those of a separate bus peer.
    testing::ConnectionPtr tray_bus = testing::open_session_connection();
    testing::ConnectionPtr client = testing::open_session_connection();
    std::vector<std::string> menu_events;
    std::vector<std::string> icon_events;
};

TEST_F(SniTrayTest, HostIsAvailableOnlyWithAWatcherThatHasAHost) {
    EXPECT_FALSE(tray_host_available(client.get()));
    {
        // A watcher alone is not enough: without a registered host nothing would display the icon.
        FakeStatusNotifierWatcher watcher(HostRegistered::No);
        ASSERT_TRUE(watcher.owns_name());
        EXPECT_FALSE(tray_host_available(client.get()));
    }
    {
        FakeStatusNotifierWatcher watcher(HostRegistered::Yes);
        ASSERT_TRUE(watcher.owns_name());
        EXPECT_TRUE(tray_host_available(client.get()));
    }
    // The bus may still list the watcher's name just after its destruction, so wait until it is
    // gone before asking again.
    EXPECT_TRUE(testing::pump_until(
        [&] { return !testing::name_has_owner(client.get(), "org.kde.StatusNotifierWatcher"); },
        testing::kBusTimeout));
    EXPECT_FALSE(tray_host_available(client.get()));
    // A null connection counts as no host.
    EXPECT_FALSE(tray_host_available(nullptr));
}

TEST_F(SniTrayTest, RegistersWithAWatcherThatIsAlreadyThere) {
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.owns_name());
    const auto tray = make_tray();
    EXPECT_TRUE(testing::pump_until([&] { return !watcher.registered_items().empty(); },
                                    testing::kBusTimeout));
    // Exactly one entry, under the tray's well-known bus name.
    EXPECT_EQ(watcher.registered_items(), std::vector<std::string>{item_name()});
}

TEST_F(SniTrayTest, RegistersAgainWheneverAWatcherAppears) {
    const auto tray = make_tray();
    // The watcher is local to the loop body, so it leaves the bus between rounds. The second round
    // shows that the tray still notices a new watcher after losing one.
    for (int round = 0; round < 2; ++round) {
        FakeStatusNotifierWatcher watcher;
        ASSERT_TRUE(watcher.owns_name());
        EXPECT_TRUE(testing::pump_until([&] { return !watcher.registered_items().empty(); },
                                        testing::kBusTimeout))
            << "round " << round;
        EXPECT_EQ(watcher.registered_items(), std::vector<std::string>{item_name()});
    }
}

TEST_F(SniTrayTest, ReleasesItsNameWhenDestroyed) {
    auto tray = make_tray();
    tray.reset();
    // Without this wait, the ownership check in the next make_tray could be satisfied by the old
    // tray's name.
    EXPECT_TRUE(testing::pump_until(
        [&] { return !testing::name_has_owner(client.get(), item_name()); }, testing::kBusTimeout));
    // The name is free for the next tray of this process.
    EXPECT_NE(make_tray(), nullptr);
}

TEST_F(SniTrayTest, ExposesTheItemProperties) {
    const auto tray = make_tray();
    struct Case {
        const char* property;
        const char* type;
        std::string text;  // the printed value
    };
    // Printed with type annotations, which mark an object path but not a plain string; the type
    // string is therefore compared separately.
    const Case cases[] = {
        {"Category", "s", "'ApplicationStatus'"},
        {"Id", "s", "'main'"},
        {"Title", "s", "'Tallowin'"},
        {"Status", "s", "'Active'"},
        {"ItemIsMenu", "b", "false"},
        {"Menu", "o", "objectpath '/MenuBar'"},
    };
    for (const Case& c : cases) {
        auto value = item_property(c.property);
        ASSERT_TRUE(value.has_value()) << c.property << ": " << value.error().text;
        EXPECT_STREQ(g_variant_get_type_string(value->get()), c.type) << c.property;
        // The printed text is allocated by GLib and has to be freed with g_free.
        gchar* printed = g_variant_print(value->get(), TRUE);
        EXPECT_EQ(std::string(printed), c.text) << c.property;
        g_free(printed);
    }
}

TEST_F(SniTrayTest, IconPixmapIsTheIconInArgbNetworkOrder) {
    const auto tray = make_tray();
    auto pixmaps = item_property("IconPixmap");
    ASSERT_TRUE(pixmaps.has_value()) << pixmaps.error().text;
    ASSERT_STREQ(g_variant_get_type_string(pixmaps->get()), "a(iiay)");
    ASSERT_EQ(g_variant_n_children(pixmaps->get()), 1U);

    gint32 width = 0;
    gint32 height = 0;
    GVariant* bytes = nullptr;
    g_variant_get_child(pixmaps->get(), 0, "(ii@ay)", &width, &height, &bytes);
    // Takes over the reference that @ay handed out. The argb pointer below points into this
    // variant's data, so the owner must live until the last comparison.
    const dbus::VariantPtr owned(bytes);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    gsize size = 0;
    const auto* argb = static_cast<const std::uint8_t*>(
        g_variant_get_fixed_array(bytes, &size, sizeof(std::uint8_t)));
    // Asserted before indexing: 32 x 32 x 4 is 4096 bytes, and the pixel checked below starts at
    // byte 1200.
    ASSERT_EQ(size, std::size_t{32} * 32 * 4);
    // Pixel 300 (row 9, column 12) is RGBA 2C 01 A0 F0 in the icon.
    const std::size_t at = std::size_t{300} * 4;
    // Alpha moves to the front and the colours keep their order, so 2C 01 A0 F0 becomes F0 2C 01
    // A0.
    EXPECT_EQ(std::vector<std::uint8_t>(argb + at, argb + at + 4),
              (std::vector<std::uint8_t>{0xF0, 0x2C, 0x01, 0xA0}));
}

TEST_F(SniTrayTest, NoIconGivesAnEmptyPixmapList) {
    auto custom = config();
    custom.icon.reset();
    const auto tray = make_tray(std::move(custom));
    auto pixmaps = item_property("IconPixmap");
    ASSERT_TRUE(pixmaps.has_value());
    // The property still answers without an icon; its list just has no entries.
    EXPECT_EQ(g_variant_n_children(pixmaps->get()), 0U);
}

TEST_F(SniTrayTest, AnIconWhosePixelsDoNotMatchItsSizeIsRefused) {
    auto custom = config();
    // Leaves 4095 bytes where a 32 x 32 icon needs 4096.
    custom.icon->rgba.pop_back();
    // Calls create directly, because make_tray would record the expected refusal as a test
    // failure.
    const auto tray = SniTray::create(tray_bus.get(), std::move(custom));
    ASSERT_FALSE(tray.has_value());
    EXPECT_NE(tray.error().text.find("tray icon"), std::string::npos);
}

TEST_F(SniTrayTest, TooltipIsTheTitleAndSetTooltipAnnouncesTheChange) {
    const auto tray = make_tray();
    EXPECT_EQ(tooltip_texts(), (std::pair<std::string, std::string>{"Tallowin", ""}));

    // Subscribed before the change, so the signal cannot be missed.
    testing::SignalRecorder new_tooltip(client.get(), kItemPath, kItemInterface, "NewToolTip");
    ASSERT_TRUE(tray->set_tooltip("Tallowin — 3 unread").has_value());
    EXPECT_TRUE(
        testing::pump_until([&] { return !new_tooltip.received().empty(); }, testing::kBusTimeout));
    EXPECT_EQ(tooltip_texts(), (std::pair<std::string, std::string>{"Tallowin — 3 unread", ""}));

    // The byte FF never occurs in UTF-8, which D-Bus strings must be. The call fails and the
    // previous tooltip stays in place.
    EXPECT_FALSE(tray->set_tooltip("bad \xff byte").has_value());
    EXPECT_EQ(tooltip_texts().first, "Tallowin — 3 unread");
}

TEST_F(SniTrayTest, ClicksOnTheIconBecomeIconEvents) {
    struct Case {
        const char* method;
        // A function instead of a ready variant, so the arguments are created when the case runs.
        GVariant* (*args)();
        std::vector<std::string> expected;
    };
    // ContextMenu and Scroll must be answered without an error, yet they produce no icon event.
    const Case cases[] = {
        {"Activate", [] { return g_variant_new("(ii)", 10, 20); }, {"Click Left Up"}},
        {"SecondaryActivate", [] { return g_variant_new("(ii)", 10, 20); }, {"Click Middle Up"}},
        {"ContextMenu", [] { return g_variant_new("(ii)", 10, 20); }, {}},
        {"Scroll", [] { return g_variant_new("(is)", 120, "vertical"); }, {}},
    };
    const auto tray = make_tray();
    for (const Case& c : cases) {
        icon_events.clear();
        auto reply = call_item(c.method, c.args());
        ASSERT_TRUE(reply.has_value()) << c.method << ": " << reply.error().text;
        // Compared without further pumping, so the event has to be recorded by the time the reply
        // arrives.
        EXPECT_EQ(icon_events, c.expected) << c.method;
    }
    EXPECT_TRUE(menu_events.empty());
}

TEST_F(SniTrayTest, MenuPropertiesDescribeAVersion3Menu) {
    const auto tray = make_tray();
    // An empty array has no element to show its type, so the printer writes @as in front of it.
    const std::pair<const char*, const char*> cases[] = {
        {"Version", "uint32 3"},
        {"TextDirection", "'ltr'"},
        {"Status", "'normal'"},
        {"IconThemePath", "@as []"},
    };
    for (const auto& [property, text] : cases) {
        auto value =
            testing::get_property(client.get(), item_name(), kMenuPath, kMenuInterface, property);
        ASSERT_TRUE(value.has_value()) << property;
        gchar* printed = g_variant_print(value->get(), TRUE);
        EXPECT_EQ(std::string(printed), text) << property;
        g_free(printed);
    }
}

// One menu entry, flattened from its property dictionary. Equality and the stream operator let a
// failed comparison of whole lists print readable entries.
struct LayoutItem {
    gint32 id;
    std::string label;
    bool enabled;
    bool visible;
    bool operator==(const LayoutItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LayoutItem& item) {
    return out << item.id << " '" << item.label << "' enabled=" << item.enabled
               << " visible=" << item.visible;
}

// The root's children from a GetLayout reply.
std::vector<LayoutItem> layout_children(GVariant* reply, gint32& root_id) {
    guint32 revision = 0;
    GVariant* root = nullptr;
    g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
    const dbus::VariantPtr owned_root(root);
    GVariant* children = nullptr;
    GVariant* root_properties = nullptr;
    // The root is a tuple of id, properties and children; its id goes to the caller through
    // root_id.
    g_variant_get(root, "(i@a{sv}@av)", &root_id, &root_properties, &children);
    g_variant_unref(root_properties);
    const dbus::VariantPtr owned_children(children);
    std::vector<LayoutItem> items;
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        // Each child is boxed in a variant of its own. Unboxing returns a new reference, so the
        // box can be released at once.
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        g_variant_unref(boxed);
        LayoutItem item{};
        GVariant* properties = nullptr;
        GVariant* grandchildren = nullptr;
        g_variant_get(child, "(i@a{sv}@av)", &item.id, &properties, &grandchildren);
        // These values remain when a property is absent, so an item that leaves out enabled or
        // visible reads as false and fails a comparison that expects true.
        const gchar* label = "";
        gboolean enabled = FALSE;
        gboolean visible = FALSE;
        g_variant_lookup(properties, "label", "&s", &label);
        g_variant_lookup(properties, "enabled", "b", &enabled);
        g_variant_lookup(properties, "visible", "b", &visible);
        // The label is borrowed from the properties, so it is copied before they are released
        // below.
        item.label = label;
        item.enabled = enabled != FALSE;
        item.visible = visible != FALSE;
        // The menu is flat: an entry has no submenu, and it carries no shortcut either.
        EXPECT_EQ(g_variant_n_children(grandchildren), 0U);
        EXPECT_FALSE(g_variant_lookup_value(properties, "shortcut", nullptr));
        items.push_back(item);
        g_variant_unref(grandchildren);
        g_variant_unref(properties);
        g_variant_unref(child);
    }
    return items;
}

TEST_F(SniTrayTest, LayoutHoldsTheItemsInOrderWithTheirLabels) {
    struct Case {
        std::vector<platform::MenuItem> menu;
        std::vector<LayoutItem> expected;
    };
    // Ids follow the position in the menu, counted from 1, and not the string ids: "open" is 1 and
    // "quit" is 2.
    const Case cases[] = {
        {{{"open", "Open Tallowin"}, {"quit", "Quit"}},
         {{1, "Open Tallowin", true, true}, {2, "Quit", true, true}}},
        {{{"open", "Tallowin 열기"}, {"quit", "종료"}},
         {{1, "Tallowin 열기", true, true}, {2, "종료", true, true}}},
        // An underscore would otherwise be read as a mnemonic marker and vanish.
        {{{"open", "snake_case"}}, {{1, "snake__case", true, true}}},
    };
    for (const Case& c : cases) {
        auto custom = config();
        custom.menu = c.menu;
        auto tray = make_tray(std::move(custom));
        // Asks for the layout below item 0, the root, with -1 for unlimited depth and an empty
        // name list for all properties.
        auto reply =
            call_menu("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
        ASSERT_TRUE(reply.has_value()) << reply.error().text;
        // Starts at a value the root never has, so the 0 checked below must come from the reply.
        gint32 root_id = -1;
        EXPECT_EQ(layout_children(reply->get(), root_id), c.expected);
        EXPECT_EQ(root_id, 0);
        // The next case's tray takes the same bus name, so this one has to be gone from the bus
        // first.
        tray.reset();
        ASSERT_TRUE(
            testing::pump_until([&] { return !testing::name_has_owner(client.get(), item_name()); },
                                testing::kBusTimeout));
    }
}

TEST_F(SniTrayTest, MenuAnswersPropertyQueriesForKnownItemsOnly) {
    const auto tray = make_tray();
    auto label = call_menu("GetProperty", g_variant_new("(is)", 2, "label"));
    ASSERT_TRUE(label.has_value()) << label.error().text;
    gchar* printed = g_variant_print(label->get(), FALSE);
    EXPECT_STREQ(printed, "(<'Quit'>,)");
    g_free(printed);
    // The menu has two entries, so id 3 is one past the end and the call itself fails.
    EXPECT_FALSE(call_menu("GetProperty", g_variant_new("(is)", 3, "label")).has_value());

    // In a group query an unknown id is no error: 9 is left out of the answer and 1 is still
    // described.
    const gint32 ids[] = {1, 9};
    auto group = call_menu(
        "GetGroupProperties",
        g_variant_new("(@ai@as)",
                      g_variant_new_fixed_array(G_VARIANT_TYPE("i"), ids, 2, sizeof(gint32)),
                      g_variant_new_strv(nullptr, 0)));
    ASSERT_TRUE(group.has_value()) << group.error().text;
    printed = g_variant_print(group->get(), FALSE);
    EXPECT_STREQ(printed,
                 "([(1, {'label': <'Open Tallowin'>, 'enabled': <true>, 'visible': <true>})],)");
    g_free(printed);

    // False tells the host that the layout it already has needs no update before the menu opens.
    auto about = call_menu("AboutToShow", g_variant_new("(i)", 0));
    ASSERT_TRUE(about.has_value());
    printed = g_variant_print(about->get(), FALSE);
    EXPECT_STREQ(printed, "(false,)");
    g_free(printed);
}

TEST_F(SniTrayTest, ClickedEventsCallTheMenuHandlerWithTheItemId) {
    struct Case {
        gint32 id;
        const char* event;
        std::vector<std::string> expected;
        bool replied;
    };
    // A hover, or a click on the root, is accepted but calls no handler. A click on the unknown id
    // 3 gets an error reply, and no handler runs either.
    const Case cases[] = {
        {1, "clicked", {"open"}, true}, {2, "clicked", {"quit"}, true}, {1, "hovered", {}, true},
        {0, "clicked", {}, true},       {3, "clicked", {}, false},
    };
    const auto tray = make_tray();
    for (const Case& c : cases) {
        menu_events.clear();
        auto reply =
            call_menu("Event", g_variant_new("(isvu)", c.id, c.event, g_variant_new_int32(0), 0U));
        EXPECT_EQ(reply.has_value(), c.replied) << c.id << " " << c.event;
        EXPECT_EQ(menu_events, c.expected) << c.id << " " << c.event;
    }

    menu_events.clear();
    GVariantBuilder events;
    g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
    g_variant_builder_add(&events, "(isvu)", 2, "clicked", g_variant_new_int32(0), 0U);
    g_variant_builder_add(&events, "(isvu)", 8, "clicked", g_variant_new_int32(0), 0U);
    // Passing the builder to g_variant_new finishes it, so it needs no separate end or clear.
    auto reply = call_menu("EventGroup", g_variant_new("(a(isvu))", &events));
    ASSERT_TRUE(reply.has_value()) << reply.error().text;
    gchar* printed = g_variant_print(reply->get(), FALSE);
    // The unknown id 8 is reported back in the reply, while the click on 2 in the same group still
    // reaches the handler as "quit".
    EXPECT_STREQ(printed, "([8],)");
    g_free(printed);
    EXPECT_EQ(menu_events, std::vector<std::string>{"quit"});
    // Menu clicks stay out of the icon's event stream.
    EXPECT_TRUE(icon_events.empty());
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
