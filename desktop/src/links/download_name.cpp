/*
 * Turns a suggested path into a file name, then finds a free place for it in a folder.
 * `download_file_name` works in a fixed order: last component, unwanted characters, ends, length,
 * device names. Each step can produce what a later one has to catch, so the order matters.
 * `unique_download_destination` only builds paths and asks the `taken` callback about them; it
 * creates nothing.
 */
#include "download_name.hpp"

#include <array>
#include <optional>

#include <fmt/format.h>

#include "tallowin/core/file_name.hpp"
#include "tallowin/core/text_cleanup.hpp"
#include "tallowin/core/text_split.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {

namespace {

constexpr std::u32string_view kPathSeparators = U"/\\";
constexpr std::u32string_view kForbiddenNameChars = U"<>:\"|?*";
constexpr std::string_view kFallbackName = "download";
constexpr std::array<std::string_view, 4> kDeviceNames = {"CON", "PRN", "AUX", "NUL"};

// The last component of a path as Path semantics see it: "." pieces and repeated or trailing
// separators do not count, and a path ending in ".." or made of separators has none.
std::string last_path_component(const std::filesystem::path& path) {
    const std::string& native = path.native();
    std::optional<std::string_view> last;
    std::size_t start = 0;
    // `<=` lets a trailing separator yield one last empty piece, which is skipped. "a/b/" gives
    // "a", "b" and "", so "b" stays the last; `start` then passes the size and ends the loop.
    while (start <= native.size()) {
        std::size_t end = native.find('/', start);
        if (end == std::string::npos) {
            end = native.size();
        }
        const std::string_view piece = std::string_view(native).substr(start, end - start);
        if (!piece.empty() && piece != ".") {
            last = piece;
        }
        start = end + 1;
    }
    // Only a ".." in last place counts: "a/../b" still gives "b".
    if (!last || *last == "..") {
        return {};
    }
    // Writing the decoded characters out again replaces ill-formed bytes, so the later steps work
    // on well-formed text.
    std::string text;
    for (core::DecodedChar c : core::chars(*last)) {
        core::append_char(text, c.value);
    }
    return text;
}

bool is_trimmed(char32_t c) {
    return core::is_white_space(c) || c == U'.';
}

std::string without_unwanted_chars(std::string_view text) {
    std::string kept;
    for (core::DecodedChar c : core::chars(text)) {
        if (core::is_invisible_char(c.value) || core::is_control(c.value) ||
            kForbiddenNameChars.find(c.value) != std::u32string_view::npos) {
            continue;
        }
        // Offset and length are in bytes, so a character of several bytes is copied whole.
        kept.append(text.substr(c.offset, c.length));
    }
    return kept;
}

enum class Ends { Both, End };

// The text without white space and '.' at its end, or at both ends.
std::string_view trim_spaces_and_dots(std::string_view text, Ends ends) {
    // Tracks the first kept character and the end of the last one, so inner spaces and dots
    // survive. For " .a b. " these are 2 and 5, which gives "a b".
    std::optional<std::size_t> first;
    std::size_t last_end = 0;
    for (core::DecodedChar c : core::chars(text)) {
        if (is_trimmed(c.value)) {
            continue;
        }
        if (!first) {
            first = c.offset;
        }
        last_end = c.offset + c.length;
    }
    if (!first) {
        return {};
    }
    const std::size_t begin = ends == Ends::Both ? *first : 0;
    return text.substr(begin, last_end - begin);
}

std::string first_chars_trimmed(std::string_view text, std::size_t n) {
    std::string first;
    core::push_first_chars(first, text, n);
    // The cut can fall just behind a space or dot that was inside the name, so the new end is
    // trimmed again.
    return std::string(trim_spaces_and_dots(first, Ends::End));
}

std::string shortened(std::string name) {
    if (core::count_chars(name) <= kMaxDownloadNameChars) {
        return name;
    }
    const core::FileNameParts parts = core::split_file_extension(name);
    const std::size_t extension_chars = core::count_chars(parts.extension);
    if (!parts.extension.empty() && extension_chars <= kMaxKeptExtensionChars) {
        // The stem gives up the room the extension needs: with ".pdf", 4 characters, it keeps at
        // most 116. A 17-character extension gets no such room and is cut like any other text.
        return first_chars_trimmed(parts.stem, kMaxDownloadNameChars - extension_chars) +
               std::string(parts.extension);
    }
    return first_chars_trimmed(name, kMaxDownloadNameChars);
}

bool is_reserved_device_name(std::string_view name) {
    // Only the part before the first dot decides, so "con.tar.gz" is reserved. "COM10" is not,
    // because the numbered names must have exactly four characters.
    std::string upper(name.substr(0, name.find('.')));
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    for (std::string_view device : kDeviceNames) {
        if (upper == device) {
            return true;
        }
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

std::string download_file_name(const std::filesystem::path& suggested) {
    const std::string component = last_path_component(suggested);
    core::SplitCursor cursor{component};
    // A backslash is an ordinary character to the split on '/' above, so a component such as
    // "dir\a.txt" is reduced to "a.txt" here.
    const std::string_view after_separator =
        core::rsplit_on_chars_next(cursor, kPathSeparators).value_or("");
    const std::string cleaned = without_unwanted_chars(after_separator);
    // Trimming follows the removal because that can bare a new end: "report.?" becomes "report."
    // and then "report".
    std::string name(trim_spaces_and_dots(cleaned, Ends::Both));
    if (name.empty()) {
        name = kFallbackName;
    } else {
        name = shortened(std::move(name));
    }
    // Tested last, since cleaning can create a device name: "<con>.txt" becomes "con.txt" and then
    // "_con.txt". The underscore is added after shortening, so it comes on top of the 120
    // characters.
    if (is_reserved_device_name(name)) {
        name.insert(0, "_");
    }
    return name;
}

std::filesystem::path unique_download_destination(
    const std::filesystem::path& folder, std::string_view name,
    const std::function<bool(const std::filesystem::path&)>& taken) {
    // `name` must be relative, because `/` with an absolute right side would discard `folder`.
    // Names from `download_file_name` hold no '/'.
    std::filesystem::path destination = folder / name;
    if (!taken(destination)) {
        return destination;
    }
    const core::FileNameParts parts = core::split_file_extension(name);
    for (int n = 1; n <= kMaxNumberedDownload; ++n) {
        // The number goes between stem and extension, so "a.pdf" becomes "a (1).pdf" and keeps its
        // type.
        destination = folder / fmt::format("{} ({}){}", parts.stem, n, parts.extension);
        if (!taken(destination)) {
            break;
        }
    }
    return destination;
}

}  // namespace tallowin::desktop
