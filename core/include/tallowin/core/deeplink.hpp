#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// Links of the application's own URL scheme: the grammar, its two written forms, and the queue
// that holds links until the page is ready and drops repeats within a short window.
// Pure data handling: no I/O, no clock (callers pass the time), no locking.
namespace tallowin::core {

// The scheme word; matched ignoring ASCII case, always written in lower case.
inline constexpr std::string_view kDeepLinkScheme = "tallowin";
// The longest text that parse_deep_link accepts, in bytes.
inline constexpr std::size_t kMaxDeepLinkBytes = 512;
// How many links LinkQueue::recent remembers at most for the duplicate test.
inline constexpr std::size_t kMaxRecentLinks = 64;

// "tallowin://invite/{token}"
struct Invite {
    std::string token;

    bool operator==(const Invite&) const = default;
};

// "tallowin://c/{workspace_id}/{conversation_id}" with an optional "/{message_id}"
struct Conversation {
    std::string workspace_id;
    std::string conversation_id;
    std::optional<std::string> message_id;

    bool operator==(const Conversation&) const = default;
};

// "tallowin://login/{user_code}/{proof}"
struct Login {
    std::string user_code;
    std::string proof;

    bool operator==(const Login&) const = default;
};

using DeepLink = std::variant<Invite, Conversation, Login>;

enum class DeepLinkError {
    Empty,      // the text is empty
    TooLong,    // longer than kMaxDeepLinkBytes
    BadBytes,   // a byte outside printable ASCII 0x21..0x7E (space included)
    BadScheme,  // does not begin with the scheme word and "://"
    BadChars,   // after "://", something other than letters, digits, '_', '-', '/'
    BadShape,   // an empty path segment, or a segment count that does not fit the route
    BadHost,    // the first segment is none of "c", "invite", "login"
    BadToken,   // an invitation token or a sign-in proof of the wrong length
    BadId,      // a conversation-link id or a sign-in user code of the wrong length
};

// The kind's name as text, e.g. "BadShape".
std::string_view deep_link_error_name(DeepLinkError error);

std::expected<DeepLink, DeepLinkError> parse_deep_link(std::string_view text);

// The full text sent to the page, in canonical form: lower-case scheme, no trailing slash.
std::string write_link_url(const DeepLink& link);

// The form for log lines: the invitation token and the sign-in proof are replaced.
std::string write_redacted_link(const DeepLink& link);

// Whether every id is 1..64 ASCII letters, digits, '_' or '-'.
bool all_ids_valid(std::span<const std::string_view> ids);

// The optional fourth segment of a conversation link as its owned message id.
std::optional<std::string> clone_optional_segment(std::optional<std::string_view> segment);

// A link seen lately, with the time it was first seen.
struct RecentLink {
    DeepLink link;
    std::uint64_t time_ms;
};

// Holds links until the page is ready and suppresses repeats within the window.
// Times are milliseconds on the monotonic clock.
struct LinkQueue {
    std::deque<DeepLink> pending;    // held until the page is ready, oldest first
    std::vector<RecentLink> recent;  // seen lately, oldest first, at most kMaxRecentLinks
    std::size_t max_pending = 8;     // most links held in pending
    std::uint64_t window_ms = 2000;  // duplicate window
    std::uint64_t dropped = 0;       // held links pushed out by newer ones
    bool ready = false;              // the page may receive new links at once
};

// What push_link did with a link: held in pending until the page is ready,
struct LinkQueued {
    bool operator==(const LinkQueued&) const = default;
};
// to be sent to the page now by the caller,
struct LinkToDeliver {
    DeepLink link;
    bool operator==(const LinkToDeliver&) const = default;
};
// or dropped, as seen within the window.
struct LinkDuplicate {
    bool operator==(const LinkDuplicate&) const = default;
};
using PushOutcome = std::variant<LinkQueued, LinkToDeliver, LinkDuplicate>;

PushOutcome push_link(LinkQueue& queue, DeepLink link, std::uint64_t now_ms);

// Marks the queue ready and moves the held links out, oldest first. `recent` and `dropped`
// are untouched, so a link taken here still counts as recent.
std::vector<DeepLink> take_pending_links(LinkQueue& queue);

}  // namespace tallowin::core
