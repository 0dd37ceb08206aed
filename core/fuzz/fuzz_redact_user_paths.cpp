// Splits the input into a home directory (before the first NUL byte; no NUL means no home) and
// a text, and checks the redaction and the character cut on them.
//
// "No occurrence of the home followed by a non-path character survives" does not hold in
// general: the search skips past a protected occurrence, so one overlapping it is never seen
// ("aa/a" in "aa/aa/a!"), and a "~" or "<user>" written in can itself follow an occurrence
// ("a/a" in "a/aa/a!" becomes "a/a~!"). What always holds is checked instead: the leftmost
// occurrence, when unprotected, is hidden, and a home that cannot match changes nothing.
#include "tallowin/core/path_redaction.hpp"
#include "tallowin/core/utf8.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace tallowin::core;

void require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

bool has_user_marker(std::string_view text) {
    const std::string lower = ascii_lower(text);
    constexpr std::array<std::string_view, 3> kMarkers = {"/users/", "/home/", "\\users\\"};
    for (std::string_view marker : kMarkers) {
        if (lower.find(marker) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool home_can_match(std::string_view home) {
    return home.size() >= 3 && home.find_first_of("/\\") != std::string_view::npos;
}

void check_home_stage(std::string_view text, std::string_view home, const std::string& out) {
    const std::string without_home = redact_user_paths(text, std::nullopt);
    const std::string_view trimmed = trim_trailing_separators(home);
    const std::size_t first = home_can_match(trimmed) ? text.find(trimmed) : std::string::npos;
    if (first == std::string_view::npos) {
        require(out == without_home);
        return;
    }
    const std::size_t after = first + trimmed.size();
    const bool protected_occurrence =
        after < text.size() && is_path_char(decode_char_at(text, after).value);
    if (!protected_occurrence && !has_user_marker(text)) {
        require(out.substr(0, first + 1) == std::string(text.substr(0, first)) + "~");
    }
}

void check_truncation(std::string_view text, std::size_t limit) {
    const std::string cut = truncate_chars(text, limit);
    const std::size_t count = count_chars(cut);
    require(count <= limit);
    if (count_chars(text) <= limit) {
        require(cut == text);
        return;
    }
    constexpr std::string_view kEllipsis = "\u2026";
    require(count == limit);
    if (limit > 0) {
        require(cut.ends_with(kEllipsis));
        require(text.starts_with(std::string_view(cut).substr(0, cut.size() - kEllipsis.size())));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::optional<std::string_view> home =
        split == std::string_view::npos ? std::nullopt
                                        : std::optional<std::string_view>(input.substr(0, split));
    const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);

    const std::string out = redact_user_paths(text, home);
    if (is_valid_utf8(text) && (!home || is_valid_utf8(*home))) {
        require(is_valid_utf8(out));
    }
    if (home) {
        check_home_stage(text, *home, out);
    }
    check_truncation(text, size == 0 ? 0 : static_cast<unsigned char>(input[0]));
    return 0;
}
