/*
 * Parses deep link text into a conversation, invite or login link, writes links back as URLs, in
 * full or redacted, and queues them while filtering out repeats. Parsing is a chain in which the
 * first failing step decides the error: whole text, scheme, path, then route. Segments are views
 * into the input and become owned strings when a link is built. Queue state lives in the caller's
 * LinkQueue, with no locking here: push_link holds links while `ready` is unset, and
 * take_pending_links sets it and hands over the backlog.
 */
#include "tallowin/core/deeplink.hpp"

#include "tallowin/core/utf8.hpp"

#include <algorithm>
#include <iterator>

namespace tallowin::core {
namespace {

constexpr std::string_view kSchemeSeparator = "://";
constexpr std::string_view kRedacted = "<redacted>";

constexpr std::string_view kConversationRoute = "c";
constexpr std::string_view kInviteRoute = "invite";
constexpr std::string_view kLoginRoute = "login";

constexpr std::size_t kMinTokenBytes = 16;
constexpr std::size_t kMaxTokenBytes = 128;
constexpr std::size_t kMinProofBytes = 32;
constexpr std::size_t kMaxProofBytes = 128;
constexpr std::size_t kMinUserCodeBytes = 4;
constexpr std::size_t kMaxUserCodeBytes = 32;
constexpr std::size_t kMinIdBytes = 1;
constexpr std::size_t kMaxIdBytes = 64;

using Segments = std::vector<std::string_view>;

// The range leaves out the space (0x20) and DEL (0x7F), and also bytes from 0x80 up, so non-ASCII
// UTF-8 fails.
bool is_printable_ascii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x21 && byte <= 0x7E;
}

// Neither '.' nor '%' belongs to the set, so dot segments and percent escapes are refused and
// nothing needs decoding.
bool is_segment_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool is_path_char(char c) {
    return is_segment_char(c) || c == '/';
}

bool length_within(std::string_view text, std::size_t min, std::size_t max) {
    return text.size() >= min && text.size() <= max;
}

// The characters are tested again although split_path did so, because all_ids_valid can also be
// called with text that did not pass through it.
bool is_valid_id(std::string_view id) {
    return length_within(id, kMinIdBytes, kMaxIdBytes) && std::ranges::all_of(id, is_segment_char);
}

// Steps 1 and 2: the length and the bytes of the whole text.
std::optional<DeepLinkError> check_text(std::string_view text) {
    if (text.empty()) {
        return DeepLinkError::Empty;
    }
    if (text.size() > kMaxDeepLinkBytes) {
        return DeepLinkError::TooLong;
    }
    if (!std::ranges::all_of(text, is_printable_ascii)) {
        return DeepLinkError::BadBytes;
    }
    return std::nullopt;
}

// Step 3: the scheme word and "://"; yields the rest after them.
std::expected<std::string_view, DeepLinkError> strip_scheme(std::string_view text) {
    // The first "://" must sit exactly where the scheme word ends, so a longer or shorter word
    // fails before its letters are compared. Letter case is ignored here, unlike in the route.
    if (text.find(kSchemeSeparator) != kDeepLinkScheme.size() ||
        !ascii_equal_ignore_case(text.substr(0, kDeepLinkScheme.size()), kDeepLinkScheme)) {
        return std::unexpected(DeepLinkError::BadScheme);
    }
    return text.substr(kDeepLinkScheme.size() + kSchemeSeparator.size());
}

// Steps 4 and 5: the characters of the path and its split into non-empty segments.
std::expected<Segments, DeepLinkError> split_path(std::string_view path) {
    // A query, fragment, port or user information fails here, since '?', '#', ':' and '@' are not
    // path characters.
    if (!std::ranges::all_of(path, is_path_char)) {
        return std::unexpected(DeepLinkError::BadChars);
    }
    // One trailing slash is tolerated: "invite/abc/" splits into two segments, but "invite/abc//"
    // keeps an empty third one and ends as BadShape.
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    Segments segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // For the last segment `slash` is npos, and substr cuts the oversized count to what is
        // left. `start` may equal the path size, which yields an empty view, not an exception.
        const std::string_view segment = path.substr(start, slash - start);
        // An empty path ends here too, so a returned list has at least one segment; parse_route
        // relies on that when it calls front().
        if (segment.empty()) {
            return std::unexpected(DeepLinkError::BadShape);
        }
        segments.push_back(segment);
        if (slash == std::string_view::npos) {
            return segments;
        }
        start = slash + 1;
    }
}

std::expected<DeepLink, DeepLinkError> parse_conversation(const Segments& segments) {
    if (segments.size() != 3 && segments.size() != 4) {
        return std::unexpected(DeepLinkError::BadShape);
    }
    // Skips the route word: "c/w1/k2/m3" checks w1, k2 and m3. The size test above guarantees that
    // these segments exist.
    if (!all_ids_valid(std::span(segments).subspan(1))) {
        return std::unexpected(DeepLinkError::BadId);
    }
    const std::optional<std::string_view> message_segment =
        segments.size() == 4 ? std::optional(segments[3]) : std::nullopt;
    return Conversation{std::string(segments[1]), std::string(segments[2]),
                        clone_optional_segment(message_segment)};
}

std::expected<DeepLink, DeepLinkError> parse_invite(const Segments& segments) {
    if (segments.size() != 2) {
        return std::unexpected(DeepLinkError::BadShape);
    }
    // The length is all that is left to check, as split_path has already limited the characters.
    if (!length_within(segments[1], kMinTokenBytes, kMaxTokenBytes)) {
        return std::unexpected(DeepLinkError::BadToken);
    }
    return Invite{std::string(segments[1])};
}

std::expected<DeepLink, DeepLinkError> parse_login(const Segments& segments) {
    if (segments.size() != 3) {
        return std::unexpected(DeepLinkError::BadShape);
    }
    // The user code is checked before the proof, so a link with both lengths wrong reports BadId.
    if (!length_within(segments[1], kMinUserCodeBytes, kMaxUserCodeBytes)) {
        return std::unexpected(DeepLinkError::BadId);
    }
    if (!length_within(segments[2], kMinProofBytes, kMaxProofBytes)) {
        return std::unexpected(DeepLinkError::BadToken);
    }
    return Login{std::string(segments[1]), std::string(segments[2])};
}

// Step 6: the first segment selects the route, compared exactly.
std::expected<DeepLink, DeepLinkError> parse_route(const Segments& segments) {
    const std::string_view route = segments.front();
    if (route == kConversationRoute) {
        return parse_conversation(segments);
    }
    if (route == kInviteRoute) {
        return parse_invite(segments);
    }
    if (route == kLoginRoute) {
        return parse_login(segments);
    }
    // The route stands where a URL has its host, hence the name of the error.
    return std::unexpected(DeepLinkError::BadHost);
}

std::string url_prefix(std::string_view route) {
    std::string out;
    out.append(kDeepLinkScheme).append(kSchemeSeparator).append(route);
    return out;
}

std::string write_url(const Invite& link) {
    return url_prefix(kInviteRoute).append("/").append(link.token);
}

// For a parsed link the result parses back to the same fields, though a trailing slash or another
// letter case in the scheme is not restored.
std::string write_url(const Conversation& link) {
    std::string out = url_prefix(kConversationRoute);
    out.append("/").append(link.workspace_id).append("/").append(link.conversation_id);
    if (link.message_id) {
        out.append("/").append(*link.message_id);
    }
    return out;
}

std::string write_url(const Login& link) {
    return url_prefix(kLoginRoute)
        .append("/")
        .append(link.user_code)
        .append("/")
        .append(link.proof);
}

std::string write_redacted(const Invite&) {
    return url_prefix(kInviteRoute).append("/").append(kRedacted);
}

// Conversation ids appear in full even in redacted output.
std::string write_redacted(const Conversation& link) {
    return write_url(link);
}

// The user code stays readable and the proof is hidden. The result cannot be parsed again, because
// '<' is not a path character.
std::string write_redacted(const Login& link) {
    return url_prefix(kLoginRoute).append("/").append(link.user_code).append("/").append(kRedacted);
}

// If the clock has gone back, the age is 0; a plain unsigned subtraction of 1000 from 900 would
// wrap to a huge age and expire the entry at once.
std::uint64_t age_ms(std::uint64_t time_ms, std::uint64_t now_ms) {
    return now_ms > time_ms ? now_ms - time_ms : 0;
}

// An entry expires when its age reaches the window: with a window of 500, one from 1000 still
// counts at 1499 and is gone at 1500. A window of 0 expires every entry, which turns the filter
// off.
void forget_expired(LinkQueue& queue, std::uint64_t now_ms) {
    std::erase_if(queue.recent, [&](const RecentLink& entry) {
        return age_ms(entry.time_ms, now_ms) >= queue.window_ms;
    });
}

bool seen_recently(const LinkQueue& queue, const DeepLink& link) {
    return std::ranges::any_of(queue.recent,
                               [&](const RecentLink& entry) { return entry.link == link; });
}

void remember(LinkQueue& queue, const DeepLink& link, std::uint64_t now_ms) {
    queue.recent.push_back({link, now_ms});
    if (queue.recent.size() > kMaxRecentLinks) {
        // New entries go to the back, so the excess at the front is the oldest.
        const auto excess = static_cast<std::ptrdiff_t>(queue.recent.size() - kMaxRecentLinks);
        queue.recent.erase(queue.recent.begin(), queue.recent.begin() + excess);
    }
}

void hold(LinkQueue& queue, DeepLink link) {
    queue.pending.push_back(std::move(link));
    // The oldest links make way for the new one. With max_pending 0 the new link itself is dropped
    // and counted. A dropped link stays in `recent`, so a repeat within the window is still a
    // duplicate.
    while (queue.pending.size() > queue.max_pending) {
        queue.pending.pop_front();
        ++queue.dropped;
    }
}

}  // namespace

std::string_view deep_link_error_name(DeepLinkError error) {
    // Having no default lets compilers warn about an enumerator without a case; the return below
    // serves values outside the enumeration.
    switch (error) {
        case DeepLinkError::Empty:
            return "Empty";
        case DeepLinkError::TooLong:
            return "TooLong";
        case DeepLinkError::BadBytes:
            return "BadBytes";
        case DeepLinkError::BadScheme:
            return "BadScheme";
        case DeepLinkError::BadChars:
            return "BadChars";
        case DeepLinkError::BadShape:
            return "BadShape";
        case DeepLinkError::BadHost:
            return "BadHost";
        case DeepLinkError::BadToken:
            return "BadToken";
        case DeepLinkError::BadId:
            return "BadId";
    }
    return "Unknown";
}

std::expected<DeepLink, DeepLinkError> parse_deep_link(std::string_view text) {
    if (const std::optional<DeepLinkError> error = check_text(text)) {
        return std::unexpected(*error);
    }
    const std::expected<std::string_view, DeepLinkError> path = strip_scheme(text);
    if (!path) {
        return std::unexpected(path.error());
    }
    const std::expected<Segments, DeepLinkError> segments = split_path(*path);
    if (!segments) {
        return std::unexpected(segments.error());
    }
    return parse_route(*segments);
}

std::string write_link_url(const DeepLink& link) {
    // Overload resolution picks the writer for each alternative, so a new link type without a
    // write_url overload fails to compile.
    return std::visit([](const auto& variant) { return write_url(variant); }, link);
}

std::string write_redacted_link(const DeepLink& link) {
    return std::visit([](const auto& variant) { return write_redacted(variant); }, link);
}

// An empty span gives true, so callers have to check the count themselves.
bool all_ids_valid(std::span<const std::string_view> ids) {
    return std::ranges::all_of(ids, is_valid_id);
}

std::optional<std::string> clone_optional_segment(std::optional<std::string_view> segment) {
    if (!segment) {
        return std::nullopt;
    }
    return std::string(*segment);
}

PushOutcome push_link(LinkQueue& queue, DeepLink link, std::uint64_t now_ms) {
    // Expiry must come before the lookup, or an outdated entry would still block its link. A
    // duplicate returns without renewing the time, so the window runs from the first accepted
    // push.
    forget_expired(queue, now_ms);
    if (seen_recently(queue, link)) {
        return LinkDuplicate{};
    }
    // Stores a copy, so it has to come before the moves below. Links that are merely held are
    // remembered too.
    remember(queue, link, now_ms);
    if (queue.ready) {
        return LinkToDeliver{std::move(link)};
    }
    hold(queue, std::move(link));
    return LinkQueued{};
}

std::vector<DeepLink> take_pending_links(LinkQueue& queue) {
    queue.ready = true;
    std::vector<DeepLink> links(std::make_move_iterator(queue.pending.begin()),
                                std::make_move_iterator(queue.pending.end()));
    // Moving the elements out leaves emptied links in the queue, which must go or they would be
    // handed out next time.
    queue.pending.clear();
    return links;
}

}  // namespace tallowin::core
