/*
 * Looks for a newer release at intervals and turns each result into a stored offer, a log line or
 * a page event. `spawn_update_check` moves its inputs into one shared, read-only state and arms
 * the first wait; when a wait ends, the check runs and the next wait is armed. A check builds a
 * fresh checker from the endpoint template and the key, so nothing carries over between checks
 * except the kept offer. Failures travel as values up to `run_update_check`, which chooses between
 * offering and reporting.
 */
#include "update_check.hpp"

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tallowin/core/update_report.hpp"
#include "updater/endpoint.hpp"

namespace tallowin::desktop {

namespace {

// With step "build" and text "bad key", the display text is "build: bad key" and the debug text
// "Setup(build: bad key)". Both forms are needed: the log prints the first,
// `classify_update_error` reads the second.
UpdateCheckFailure setup_failure(std::string_view step, std::string_view text) {
    return UpdateCheckFailure{
        .display = fmt::format("{}: {}", step, text),
        .debug = fmt::format("Setup({}: {})", step, text),
    };
}

// Compact output without indentation. The `replace` handler turns invalid UTF-8 into the
// replacement character, where the default handler would throw out of the running check.
std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void offer_update(const ShellContext& context, AvailableUpdate update) {
    context.log.line(fmt::format("update available: {}", update.version));
    // Built before the update is moved into the shell, because `update.version` is no longer
    // usable after the move.
    const std::string payload = json_text({{"version", update.version}});
    context.shell.pending_update.with(
        [&update](std::optional<AvailableUpdate>& kept) { kept = std::move(update); });
    // Comes after the store, so a page that answers the event at once finds the update in place.
    context.app.emit(kUpdateEvent, payload);
}

void report_failure(const ShellContext& context, const UpdateCheckFailure& failure) {
    context.log.line(fmt::format("update check failed: {}", failure.display));
    // Without a report the failure ends with the log line above, and the page hears nothing.
    if (const std::optional<core::UpdateErrorReport> report =
            core::classify_update_error(failure.debug)) {
        context.app.emit(
            kUpdateErrorEvent,
            json_text({{"stage", "check"}, {"kind", report->kind}, {"detail", report->detail}}));
    }
}

}  // namespace

UpdateCheckSeams built_in_update_check_seams(Runtime& runtime) {
    return UpdateCheckSeams{
        .facility = updater::built_in_updater_settings(),
        .wait =
            [&runtime](std::uint64_t seconds, std::function<void()> then) {
                // The lambda keeps only a reference, so `runtime` must outlive each use of the
                // returned `wait`.
                runtime.spawn_after(std::chrono::seconds(seconds), std::move(then));
            },
    };
}

std::expected<std::optional<AvailableUpdate>, UpdateCheckFailure> check_for_update(
    std::string_view endpoint_template, std::string_view pubkey,
    const updater::UpdaterSettings& facility) {
    updater::UpdaterResult<updater::Endpoint> endpoint = updater::parse_endpoint(endpoint_template);
    if (!endpoint) {
        return std::unexpected(setup_failure("endpoint", endpoint.error().text));
    }
    updater::UpdateCheckerBuilder builder(facility);
    builder.version_comparator(core::version_differs);
    if (const auto set = builder.endpoints({std::move(*endpoint)}); !set) {
        return std::unexpected(setup_failure("endpoints", set.error().text));
    }
    builder.pubkey(std::string(pubkey));
    const updater::UpdaterResult<updater::UpdateChecker> checker = builder.build();
    if (!checker) {
        return std::unexpected(setup_failure("build", checker.error().text));
    }
    updater::UpdaterResult<std::optional<AvailableUpdate>> checked = checker->check();
    if (!checked) {
        // The facility's own texts pass through unchanged here, without the "Setup(...)" form of
        // the preparation steps.
        return std::unexpected(
            UpdateCheckFailure{.display = checked.error().text, .debug = checked.error().debug()});
    }
    // An empty optional is a success too: the check worked and there is nothing to offer.
    return std::move(*checked);
}

void run_update_check(const ShellContext& context, std::string_view endpoint_template,
                      std::string_view pubkey, const updater::UpdaterSettings& facility) {
    std::expected<std::optional<AvailableUpdate>, UpdateCheckFailure> checked =
        check_for_update(endpoint_template, pubkey, facility);
    if (!checked) {
        report_failure(context, checked.error());
    } else if (std::optional<AvailableUpdate>& update = *checked; update) {
        offer_update(context, std::move(*update));
    }
}

namespace {

// The checks after a wait of `seconds`, each followed by the next wait.
struct ScheduledChecks {
    ShellContext context;
    // Owned strings, since the checks receive views into them long after `spawn_update_check` has
    // returned.
    std::string endpoint_template;
    std::string pubkey;
    UpdateCheckSeams seams;
};

void check_after(const std::shared_ptr<const ScheduledChecks>& checks, std::uint64_t seconds) {
    // The captured pointer keeps the state alive while a wait or check is pending; dropping the
    // last wait frees it.
    checks->seams.wait(seconds, [checks] {
        run_update_check(checks->context, checks->endpoint_template, checks->pubkey,
                         checks->seams.facility);
        // Armed only after the check has returned, so two checks of one chain never overlap. A
        // check that takes 30 s puts the next start 21630 s after its own.
        check_after(checks, kUpdateCheckIntervalSecs);
    });
}

}  // namespace

void spawn_update_check(const ShellContext& context, std::string endpoint_template,
                        std::string pubkey, UpdateCheckSeams seams) {
    check_after(std::make_shared<const ScheduledChecks>(ScheduledChecks{
                    context, std::move(endpoint_template), std::move(pubkey), std::move(seams)}),
                kFirstUpdateCheckDelaySecs);
}

}  // namespace tallowin::desktop
