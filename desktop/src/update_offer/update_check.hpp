#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime.hpp"
#include "shell_context.hpp"
#include "state.hpp"
#include "updater/update_checker.hpp"

// The background update check: ten seconds after start-up and then every six hours it asks the
// updater facility for a release, keeps an available one in `Shell.pending_update` and tells
// the page ("shell://update", "shell://update-error"). It never installs anything.
//
// Threads: each check runs as a task on a runtime worker; the waits between them occupy no
// thread. It shares only
// `Shell.pending_update` (held just to swap the kept update), the log and `App::emit`.
namespace tallowin::desktop {

inline constexpr std::string_view kUpdateEvent = "shell://update";
inline constexpr std::string_view kUpdateErrorEvent = "shell://update-error";
inline constexpr std::uint64_t kFirstUpdateCheckDelaySecs = 10;
inline constexpr std::uint64_t kUpdateCheckIntervalSecs = 21600;

// A wait of whole seconds that holds no thread: calls `then` on a runtime worker when it is
// over. A wait that is dropped (its runtime stopped) never calls it.
using UpdateWait = std::function<void(std::uint64_t seconds, std::function<void()> then)>;

// What the loop works with besides the application: how the facility's checker is set up, and
// how it waits.
struct UpdateCheckSeams {
    updater::UpdaterSettings facility;
    UpdateWait wait;
};

// The build's own facility settings, with waits on `runtime`'s timers.
UpdateCheckSeams built_in_update_check_seams(Runtime& runtime);

// Why one check failed: the text for the log and the debug text that starts with the kind.
struct UpdateCheckFailure {
    std::string display;
    std::string debug;
};

// One check through the facility: parse the endpoint ("endpoint"), prepare the checker with
// `version_differs`, the endpoint ("endpoints") and the public key, build it ("build"), check.
// A preparation step's failure reads "{step}: {text}", with the debug text "Setup({step}: {text})".
std::expected<std::optional<AvailableUpdate>, UpdateCheckFailure> check_for_update(
    std::string_view endpoint_template, std::string_view pubkey,
    const updater::UpdaterSettings& facility);

// One check and what follows from it: an available update is logged, stored (replacing any
// kept one) and then announced; nothing on offer changes nothing; a failure is logged and
// reported to the page when `classify_update_error` lets it through.
void run_update_check(const ShellContext& context, std::string_view endpoint_template,
                      std::string_view pubkey, const updater::UpdaterSettings& facility);

// Waits 10 s, then checks and waits 6 hours, for as long as the waits go on. Returns at once.
void spawn_update_check(const ShellContext& context, std::string endpoint_template,
                        std::string pubkey, UpdateCheckSeams seams);

}  // namespace tallowin::desktop
