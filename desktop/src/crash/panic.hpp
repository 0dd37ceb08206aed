#pragma once

#include <source_location>
#include <string_view>

namespace tallowin::desktop {

// Ends the process for a fatal programming error: the panic hook records `message` with the
// caller's location, the message goes to standard error, and the process aborts. Any thread.
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());

}  // namespace tallowin::desktop
