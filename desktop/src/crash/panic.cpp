/*
 * Records a fatal error through the hook first, then prints it piece by piece without building a
 * string, and aborts.
 */
#include "panic.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "panic_hook.hpp"
#include "standard_error.hpp"

namespace tallowin::desktop {

namespace {

void write_number(std::uint32_t value) {
    // Ten digits hold the largest value, 4294967295, so the conversion always fits.
    std::array<char, 10> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    write_standard_error({digits.data(), static_cast<std::size_t>(end - digits.data())});
}

}  // namespace

void panic(std::string_view message, std::source_location where) {
    // Comes before the abort: it marks this thread as panicking, so the SIGABRT handler hands over
    // without a second record.
    record_panic(
        PanicInfo{message, PanicLocation{where.file_name(), where.line(), where.column()}});
    write_standard_error("fatal error at ");
    write_standard_error(where.file_name());
    write_standard_error(":");
    write_number(where.line());
    write_standard_error(":");
    write_number(where.column());
    write_standard_error(": ");
    write_standard_error(message);
    write_standard_error("\n");
    std::abort();
}

}  // namespace tallowin::desktop
