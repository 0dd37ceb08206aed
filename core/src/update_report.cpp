#include "tallowin/core/update_report.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

#include "tallowin/core/utf8.hpp"

namespace tallowin::core {

namespace {

constexpr std::size_t kMaxKindLength = 40;
constexpr std::string_view kStatusWord = "status";
constexpr unsigned kLowestStatus = 100;
constexpr unsigned kHighestStatus = 599;

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_kind_char(char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '_';
}

bool is_identifier_char(char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '-';
}

bool all_digits(std::string_view text) {
    return std::ranges::all_of(text, is_ascii_digit);
}

std::string_view leading_run(std::string_view text, bool (*belongs)(char)) {
    const auto end = std::ranges::find_if_not(text, belongs);
    return text.substr(0, static_cast<std::size_t>(end - text.begin()));
}

// The digits after the first "status" (ASCII case ignored), when they read as 100..599.
std::string network_status_detail(std::string_view debug_text) {
    const std::string lower = ascii_lower(debug_text);
    const std::size_t status = lower.find(kStatusWord);
    if (status == std::string::npos) {
        return {};
    }
    const std::size_t first_digit = lower.find_first_of("0123456789", status + kStatusWord.size());
    if (first_digit == std::string::npos) {
        return {};
    }
    const std::string_view digits =
        leading_run(std::string_view(lower).substr(first_digit), is_ascii_digit);
    unsigned value = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (parsed.ec != std::errc{} || value < kLowestStatus || value > kHighestStatus) {
        return {};
    }
    return std::to_string(value);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The three texts of a version: the core, and the pre-release and build metadata lists
// when their '-' and '+' are present. The first '+' starts the build metadata; the first '-'
// before it starts the pre-release (identifiers may hold '-' themselves).
struct VersionTexts {
    std::string_view core;
    std::optional<std::string_view> pre_release;
    std::optional<std::string_view> build;
};

VersionTexts split_version_texts(std::string_view text) {
    VersionTexts texts;
    const std::size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        texts.build = text.substr(plus + 1);
        text = text.substr(0, plus);
    }
    const std::size_t minus = text.find('-');
    if (minus != std::string_view::npos) {
        texts.pre_release = text.substr(minus + 1);
        text = text.substr(0, minus);
    }
    texts.core = text;
    return texts;
}

// Numeric pre-release identifiers may not have leading zeros; build identifiers may.
enum class IdentifierKind { PreRelease, Build };

std::expected<std::uint64_t, SemanticVersionError> parse_core_number(std::string_view text) {
    if (text.empty() || !all_digits(text)) {
        return std::unexpected(SemanticVersionError::BadCore);
    }
    if (text.size() > 1 && text.front() == '0') {
        return std::unexpected(SemanticVersionError::LeadingZero);
    }
    std::uint64_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc{}) {
        return std::unexpected(SemanticVersionError::NumberTooLarge);
    }
    return value;
}

std::expected<std::vector<std::string>, SemanticVersionError> parse_identifiers(
    std::string_view text, IdentifierKind kind) {
    std::vector<std::string> identifiers;
    for (std::string_view identifier : split(text, '.')) {
        if (identifier.empty() || !std::ranges::all_of(identifier, is_identifier_char)) {
            return std::unexpected(SemanticVersionError::BadIdentifier);
        }
        if (kind == IdentifierKind::PreRelease && identifier.size() > 1 &&
            identifier.front() == '0' && all_digits(identifier)) {
            return std::unexpected(SemanticVersionError::LeadingZero);
        }
        identifiers.emplace_back(identifier);
    }
    return identifiers;
}

}  // namespace

std::optional<UpdateErrorReport> classify_update_error(std::string_view debug_text) {
    const std::string_view rest = trim_start_white_space(debug_text);
    const std::string_view kind = leading_run(rest, is_kind_char).substr(0, kMaxKindLength);
    if (kind.empty() || kind == kTransportErrorKind) {
        return std::nullopt;
    }
    std::string detail;
    if (kind == kNetworkErrorKind) {
        detail = network_status_detail(debug_text);
    }
    return UpdateErrorReport{std::string(kind), std::move(detail)};
}

std::expected<SemanticVersion, SemanticVersionError> parse_semantic_version(std::string_view text) {
    const VersionTexts texts = split_version_texts(text);
    const std::vector<std::string_view> core = split(texts.core, '.');
    if (core.size() != 3) {
        return std::unexpected(SemanticVersionError::BadCore);
    }
    SemanticVersion version;
    for (auto [field, number_text] :
         {std::pair{&version.major, core[0]}, std::pair{&version.minor, core[1]},
          std::pair{&version.patch, core[2]}}) {
        const auto number = parse_core_number(number_text);
        if (!number) {
            return std::unexpected(number.error());
        }
        *field = *number;
    }
    if (texts.pre_release) {
        auto pre_release = parse_identifiers(*texts.pre_release, IdentifierKind::PreRelease);
        if (!pre_release) {
            return std::unexpected(pre_release.error());
        }
        version.pre_release = std::move(*pre_release);
    }
    if (texts.build) {
        auto build = parse_identifiers(*texts.build, IdentifierKind::Build);
        if (!build) {
            return std::unexpected(build.error());
        }
        version.build = std::move(*build);
    }
    return version;
}

bool version_differs(std::string_view running, std::string_view remote) {
    const auto remote_version = parse_semantic_version(remote);
    if (!remote_version) {
        return false;
    }
    const auto running_version = parse_semantic_version(running);
    if (!running_version) {
        return running != remote;
    }
    return *running_version != *remote_version;
}

}  // namespace tallowin::core
