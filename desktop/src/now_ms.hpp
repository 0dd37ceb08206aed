#pragma once

#include <chrono>
#include <cstdint>

// Wall-clock time in the form the crash files store it. Safe to call from any thread.
namespace tallowin::desktop {

// Whole milliseconds since the Unix epoch; 0 for a time before it.
std::uint64_t epoch_ms(std::chrono::system_clock::time_point time);

// `epoch_ms` of the system clock's time now.
std::uint64_t now_ms();

}  // namespace tallowin::desktop
