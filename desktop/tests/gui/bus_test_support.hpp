#pragma once

#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main_context_pump.hpp"
#include "platform/linux/dbus_support.hpp"
#include "platform/platform.hpp"

// Helpers for tests that talk over the session bus of a `dbus-run-session`: private
// connections dispatched on the main thread's default main context, calls that wait for their
// reply by running that context (`pump_until`), a recorder of signals, and scoped environment
// variables and directories. Every wait is bounded.
namespace tallowin::desktop::linux_platform::testing {

inline constexpr std::chrono::milliseconds kBusTimeout{5000};

struct ConnectionClose {
    void operator()(GDBusConnection* connection) const;
};
using ConnectionPtr = std::unique_ptr<GDBusConnection, ConnectionClose>;

// A connection of its own to the session bus (not the process-wide shared one).
ConnectionPtr open_session_connection();

// Calls a method and runs the main context until the reply arrives; the reply's body or the
// error's text.
platform::Result<dbus::VariantPtr> call(GDBusConnection* connection, const std::string& name,
                                        const std::string& path, const std::string& interface,
                                        const std::string& method, GVariant* parameters);

// One property through org.freedesktop.DBus.Properties.Get, unwrapped from its variant.
platform::Result<dbus::VariantPtr> get_property(GDBusConnection* connection,
                                                const std::string& name, const std::string& path,
                                                const std::string& interface,
                                                const std::string& property);

// Asks the bus whether `name` has an owner now (a blocking call to the bus itself).
bool name_has_owner(GDBusConnection* connection, const std::string& name);

// Records the parameters of every matching signal the connection receives.
class SignalRecorder {
  public:
    SignalRecorder(GDBusConnection* connection, const std::string& path,
                   const std::string& interface, const std::string& member);
    ~SignalRecorder();
    SignalRecorder(const SignalRecorder&) = delete;
    SignalRecorder& operator=(const SignalRecorder&) = delete;

    const std::vector<dbus::VariantPtr>& received() const { return received_; }

  private:
    GDBusConnection* connection_;
    guint subscription_ = 0;
    std::vector<dbus::VariantPtr> received_;
};

// Sets or unsets environment variables for one scope and puts the old values back after it.
class ScopedEnv {
  public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

  private:
    void remember(const std::string& name);

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace tallowin::desktop::linux_platform::testing
