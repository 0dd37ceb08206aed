/*
 * Fixes a run's account and start time when the Shell is built, and measures elapsed milliseconds
 * from that moment.
 */
#include "state.hpp"

namespace tallowin::desktop {

namespace {

std::string account_for(const std::expected<core::ServerConfig, core::ConfigError>& config) {
    return config ? "session@" + config->origin : std::string();
}

}  // namespace

// `account_for(config)` reads the member, since the parameter is already moved from; `config` must
// therefore stay declared before `account`. Likewise the clock is called before it is moved into
// `clock_`.
Shell::Shell(std::expected<core::ServerConfig, core::ConfigError> server_config,
             MonotonicClock clock)
    : config(std::move(server_config)),
      account(account_for(config)),
      started(clock()),
      secrets(std::make_shared<SecretStore>()),
      fonts(std::make_shared<InstalledFonts>()),
      clock_(std::move(clock)) {}

std::uint64_t Shell::ms_since_start() const {
    const auto elapsed = clock_() - started;
    if (elapsed.count() < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace tallowin::desktop
