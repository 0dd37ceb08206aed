#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules of the background update check that need no platform: which check failures the
// page hears of and with what kind and detail, and whether a remote release is offered.
// Pure functions, safe on any thread.
namespace tallowin::core {

// The kind the updater facility gives to failures of its HTTP client. Such failures are
// logged but never shown: an offline machine should not raise a notice every six hours.
inline constexpr std::string_view kTransportErrorKind = "Transport";
// The kind of a failure the server answered with an HTTP status; its detail is the status.
inline constexpr std::string_view kNetworkErrorKind = "Network";

struct UpdateErrorReport {
    std::string kind;
    std::string detail;

    friend bool operator==(const UpdateErrorReport&, const UpdateErrorReport&) = default;
};

// The kind is the identifier ([A-Za-z0-9_], at most 40 characters) that starts the debug
// text after its leading white space. Nothing when there is no such identifier or the kind
// is the transport kind; a "Network" failure carries the status after the word "status".
std::optional<UpdateErrorReport> classify_update_error(std::string_view debug_text);

// A semantic version (semver 2.0.0). Numeric pre-release identifiers keep their text: with no
// leading zeros allowed, equal texts and equal values coincide.
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;
    std::vector<std::string> build;

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

enum class SemanticVersionError {
    // The core is not three dot-separated runs of decimal digits.
    BadCore,
    // A core number or a numeric pre-release identifier has a leading zero.
    LeadingZero,
    // A core number does not fit in 64 bits.
    NumberTooLarge,
    // A pre-release or build identifier is empty or holds a character outside [0-9A-Za-z-].
    BadIdentifier,
};

// "MAJOR.MINOR.PATCH", optionally "-" and pre-release identifiers, optionally "+" and build
// metadata identifiers, each list separated by '.'. No white space and no "v" prefix.
std::expected<SemanticVersion, SemanticVersionError> parse_semantic_version(std::string_view text);

// Whether the remote release is offered: any difference from the running version, in any
// part including build metadata, a lower version included. A remote version that does not
// parse cannot be compared and is not offered; a running version that does not parse (a build
// fault) is compared as text.
bool version_differs(std::string_view running, std::string_view remote);

}  // namespace tallowin::core
