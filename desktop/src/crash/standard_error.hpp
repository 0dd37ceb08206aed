#pragma once

#include <string_view>

namespace tallowin::desktop {

// Writes `text` straight to the process's standard error, bypassing the log and any stream
// buffer. Allocation-free and async-signal-safe; a failed write is dropped.
void write_standard_error(std::string_view text);

}  // namespace tallowin::desktop
