#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tallowin/core/panic_record_line.hpp"

// Fixtures shared by the tests of the text rules and of the crash records.
namespace tallowin::core::testing {

inline std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

inline PanicRecord sample_record(std::string message = "boom") {
    return PanicRecord{
        "0.1.7",      "linux", "main", "src/main.rs:10:5", std::move(message), "frame 0\nframe 1",
        1700000000123};
}

}  // namespace tallowin::core::testing
