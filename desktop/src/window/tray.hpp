#pragma once

#include <string_view>
#include <vector>

#include "manifest/hosting_manifest.hpp"
#include "platform/platform.hpp"
#include "shell_context.hpp"
#include "tallowin/core/unread_labels.hpp"

// The tray icon "main": its tooltip, its two-item menu and its handlers. Main thread.
namespace tallowin::desktop {

inline constexpr std::string_view kTrayId = "main";
inline constexpr std::string_view kOpenItemId = "open";
inline constexpr std::string_view kQuitItemId = "quit";

// "open" then "quit", in English or in Korean.
std::vector<platform::MenuItem> tray_menu_items(core::Language language);

// Builds the tray: the tooltip for a count of 0, the menu on the right button only, and the
// manifest's default window icon when it has one (an icon without pixels is none).
platform::Result<platform::Tray*> build_main_tray(const ShellContext& context,
                                                  core::Language language,
                                                  const manifest::Icon& default_icon);

// "open" raises the main window, "quit" ends the application cleanly, any other id nothing.
void on_tray_menu_event(const ShellContext& context, std::string_view item_id);

// A left click, on release, raises the main window; every other tray event does nothing.
void on_tray_icon_event(const ShellContext& context, const platform::TrayIconEvent& event);

}  // namespace tallowin::desktop
