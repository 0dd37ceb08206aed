#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tallowin/core/panic_record_line.hpp"
#include "tallowin/core/run_marker_line.hpp"

// The start-up judgement of the run marker a previous run left behind.
namespace tallowin::desktop {

// The marker file's whole text read under the judgement's own rules: trailing line feeds and
// carriage returns removed, split at tabs, exactly six fields "m1", start, heartbeat, version,
// platform, ".". Unlike parse_run_marker_line, the two times may carry a leading '+'; a lone
// sign, a '-' and a value beyond 64 bits are refused, and the two texts must percent-decode.
std::optional<core::RunMarker> judge_run_marker(std::string_view text);

// The unclean-exit record of a previous run, dated `start_ms` (this run's start): thread
// "<none>", location "unclean-exit", the old version and platform, and how long the run lasted
// and how long before this start it was last alive, in whole seconds.
core::PanicRecord unclean_exit_record(const core::RunMarker& previous, std::uint64_t start_ms);

}  // namespace tallowin::desktop
