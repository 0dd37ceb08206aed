#pragma once

#include <gio/gio.h>

#include <expected>
#include <memory>
#include <string_view>

#include "platform/platform.hpp"

namespace tallowin::desktop::linux_platform {

// True when "org.kde.StatusNotifierWatcher" has an owner on the bus and reports a registered
// host, i.e. when a tray icon would be shown. Blocks for at most a second per bus call, so it
// must not be asked on a thread whose main loop the watcher's replies depend on.
bool tray_host_available(GDBusConnection* session_bus);

// The tray icon as a StatusNotifierItem on the session bus, with its menu over
// com.canonical.dbusmenu. It owns "org.kde.StatusNotifierItem-{pid}-1", exports the item at
// /StatusNotifierItem and the menu at /MenuBar, and registers with the watcher whenever the
// watcher appears (at once when it is already there). A left click (Activate) is reported as a
// left-button click and a middle click (SecondaryActivate) as a middle-button click; the host
// opens the menu by itself on ContextMenu. The tooltip is shown as the tooltip's title, with an
// empty body.
//
// Threads: create it, use it and destroy it on the thread whose thread-default main context
// was current at creation (the main thread); the config's handlers are invoked there.
class SniTray final : public platform::Tray {
  public:
    static std::expected<std::unique_ptr<SniTray>, platform::Error> create(
        GDBusConnection* session_bus, platform::TrayConfig config);

    ~SniTray() override;
    SniTray(const SniTray&) = delete;
    SniTray& operator=(const SniTray&) = delete;

    // Replaces the tooltip's title and emits NewToolTip.
    platform::Result<> set_tooltip(std::string_view tooltip) override;

    // The item's registrations and data, defined beside the GDBus callbacks that use them.
    struct State;

  private:
    explicit SniTray(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace tallowin::desktop::linux_platform
