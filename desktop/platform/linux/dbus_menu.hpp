#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace tallowin::desktop::linux_platform {

// A flat menu exported over com.canonical.dbusmenu: a root (id 0) whose children are the
// given items, numbered from 1 in order, each enabled and visible, with no shortcut. A
// "clicked" event on an item calls `on_clicked` with the item's own id text.
//
// Threads: create and destroy it on the thread whose thread-default main context was current
// at creation; `on_clicked` is invoked there.
class DbusMenu {
  public:
    static constexpr const char* kObjectPath = "/MenuBar";

    static platform::Result<std::unique_ptr<DbusMenu>> create(
        GDBusConnection* bus, std::vector<platform::MenuItem> items,
        std::function<void(std::string_view item_id)> on_clicked);

    ~DbusMenu();
    DbusMenu(const DbusMenu&) = delete;
    DbusMenu& operator=(const DbusMenu&) = delete;

    // The menu's registrations and data, defined beside the GDBus callbacks that use them.
    struct State;

  private:
    explicit DbusMenu(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace tallowin::desktop::linux_platform
