/*
 * Builds the tray icon and answers it: the menu and icon callbacks registered while building lead
 * to the two handlers below, which show the main window or quit the application.
 */
#include "tray.hpp"

#include <optional>
#include <string>

#include "exits.hpp"
#include "main_window.hpp"

namespace tallowin::desktop {

std::vector<platform::MenuItem> tray_menu_items(core::Language language) {
    const bool english = language == core::Language::English;
    // The ids are the same in both languages because the menu handler compares ids, not labels; a
    // language other than English gets the Korean labels.
    return {
        {std::string(kOpenItemId), english ? "Open Tallowin" : "Tallowin 열기"},
        {std::string(kQuitItemId), english ? "Quit" : "종료"},
    };
}

platform::Result<platform::Tray*> build_main_tray(const ShellContext& context,
                                                  core::Language language,
                                                  const manifest::Icon& default_icon) {
    // Both callbacks hold their own copy of the context, since they can run after this function
    // has returned.
    return context.app.build_tray(platform::TrayConfig{
        .id = std::string(kTrayId),
        .tooltip = core::tray_tooltip(language, 0),
        .menu = tray_menu_items(language),
        .menu_on_left_click = false,
        .icon = default_icon.rgba.empty() ? std::nullopt : std::optional(default_icon),
        .on_menu_event = [context](std::string_view id) { on_tray_menu_event(context, id); },
        .on_icon_event =
            [context](const platform::TrayIconEvent& event) { on_tray_icon_event(context, event); },
    });
}

void on_tray_menu_event(const ShellContext& context, std::string_view item_id) {
    if (item_id == kOpenItemId) {
        show_main_window(context.app);
    } else if (item_id == kQuitItemId) {
        quit_application(context);
    }
}

void on_tray_icon_event(const ShellContext& context, const platform::TrayIconEvent& event) {
    // Acting on the release alone raises the window once for a press and its release.
    if (event.kind == platform::TrayIconEventKind::Click &&
        event.button == platform::MouseButton::Left && event.state == platform::ButtonState::Up) {
        show_main_window(context.app);
    }
}

}  // namespace tallowin::desktop
