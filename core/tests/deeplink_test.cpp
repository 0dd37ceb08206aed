/*
 * Checks deep link parsing and writing, the rule for conversation ids, and the queue that holds
 * links until they are taken. The parser cases come from a JSON file: load_vectors runs
 * FlatJsonReader over it and hands back string maps, in which "expect" names either a route or an
 * error kind. For a route, expected_link builds the link that parse_deep_link should give, and the
 * two written forms are compared after it. The queue tests need no file: they push numbered links
 * with explicit times, so no clock is involved.
 */
#include "tallowin/core/deeplink.hpp"

#include "tallowin/core/utf8.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <variant>

namespace tallowin::core {

// Failure messages show links in their written form. Internal linkage; found by argument lookup.
static void PrintTo(const Invite& link, std::ostream* out) {
    *out << write_link_url(link);
}
static void PrintTo(const Conversation& link, std::ostream* out) {
    *out << write_link_url(link);
}
static void PrintTo(const Login& link, std::ostream* out) {
    *out << write_link_url(link);
}

// What push_link did, as the failure messages show it.
static void PrintTo(const LinkQueued& /*queued*/, std::ostream* out) {
    *out << "Queued";
}
// The link is printed too, so that a delivery of the wrong link can be told from the right one.
static void PrintTo(const LinkToDeliver& deliver, std::ostream* out) {
    *out << "Deliver " << write_link_url(deliver.link);
}
static void PrintTo(const LinkDuplicate& /*duplicate*/, std::ostream* out) {
    *out << "Duplicate";
}

namespace {

// --- The shared test vectors -------------------------------------------------------------------

// One case of deeplink_vectors.json: every value is a string.
using VectorCase = std::map<std::string, std::string, std::less<>>;

// Reads the vector file's flat shape: an array of objects whose values are strings.
class FlatJsonReader {
  public:
    // Keeps only a view, so the text must outlive the reader. The cases it returns own their
    // strings and may outlive both.
    explicit FlatJsonReader(std::string_view text) : text_(text) {}

    // Stops at the first error and then returns no cases at all, not the ones read so far.
    std::expected<std::vector<VectorCase>, std::string> read_cases() {
        std::vector<VectorCase> cases;
        if (!consume('[')) {
            return fail("expected '['");
        }
        if (consume(']')) {
            return cases;
        }
        // The empty array is already dealt with, so at least one object must follow. Each comma
        // demands another, which makes a trailing comma fail with "expected '{'".
        do {
            std::expected<VectorCase, std::string> object = read_object();
            if (!object) {
                return std::unexpected(object.error());
            }
            cases.push_back(std::move(*object));
        } while (consume(','));
        if (!consume(']')) {
            return fail("expected ',' or ']'");
        }
        // consume skips white space only before the character it looks for, so a line feed after
        // the closing bracket is still unread here and would count as extra text.
        skip_space();
        if (pos_ != text_.size()) {
            return fail("text after the array");
        }
        return cases;
    }

  private:
    // Adds the offset where reading stopped: for "[1]" the message is "expected '{' at byte 1".
    // The bare std::unexpected converts to the result type of every caller, whatever value that
    // type holds.
    std::unexpected<std::string> fail(std::string_view what) const {
        return std::unexpected(std::string(what) + " at byte " + std::to_string(pos_));
    }

    void skip_space() {
        while (pos_ < text_.size() && std::string_view(" \t\r\n").contains(text_[pos_])) {
            ++pos_;
        }
    }

    // Skips white space even when the character does not match, but leaves the other character
    // unread, so a caller can try one character and then another.
    bool consume(char expected) {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == expected) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Reads one object, again refusing a trailing comma, since a comma must be followed by another
    // key.
    std::expected<VectorCase, std::string> read_object() {
        VectorCase object;
        if (!consume('{')) {
            return fail("expected '{'");
        }
        if (consume('}')) {
            return object;
        }
        do {
            std::expected<std::string, std::string> key = read_string();
            if (!key) {
                return std::unexpected(key.error());
            }
            if (!consume(':')) {
                return fail("expected ':'");
            }
            std::expected<std::string, std::string> value = read_string();
            if (!value) {
                return std::unexpected(value.error());
            }
            // emplace does not overwrite an existing key, so its false result is what reveals a
            // repeat. Without the check the later value would be lost silently.
            if (!object.emplace(std::move(*key), std::move(*value)).second) {
                return fail("repeated key");
            }
        } while (consume(','));
        if (!consume('}')) {
            return fail("expected ',' or '}'");
        }
        return object;
    }

    // Copies bytes as they stand, so UTF-8 passes through undecoded and unchecked. White space is
    // skipped before the opening quote only; inside the string it is kept.
    std::expected<std::string, std::string> read_string() {
        if (!consume('"')) {
            return fail("expected a string");
        }
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            const char c = text_[pos_++];
            // Where char is signed, a UTF-8 byte such as 0xC3 is negative (-61) and would pass for
            // a control character without the cast.
            if (static_cast<unsigned char>(c) < 0x20) {
                return fail("raw control character in a string");
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // The result is an error text, so an empty optional means success and the loop goes
            // on.
            if (std::optional<std::string> error = read_escape(out)) {
                return fail(*error);
            }
        }
        // The loop ends at a quote or at the end of the text, so a failure here means that the
        // text ran out.
        if (!consume('"')) {
            return fail("unterminated string");
        }
        return out;
    }

    // Reads what follows a backslash and appends the character it stands for.
    std::optional<std::string> read_escape(std::string& out) {
        if (pos_ >= text_.size()) {
            return "unterminated escape";
        }
        const char kind = text_[pos_++];
        // The two strings are matched by position: 'n' is at index 5 of kNames and the line feed
        // at index 5 of kValues. A new escape must be added at the same place in both.
        constexpr std::string_view kNames = "\"\\/bfnrt";
        constexpr std::string_view kValues = "\"\\/\b\f\n\r\t";
        if (const std::size_t index = kNames.find(kind); index != std::string_view::npos) {
            out.push_back(kValues[index]);
            return std::nullopt;
        }
        if (kind != 'u') {
            return "unknown escape";
        }
        std::optional<char32_t> unit = read_hex4();
        if (!unit) {
            return "bad \\u escape";
        }
        // A low surrogate is valid only as the second half of a pair, and read_low_surrogate has
        // already consumed it in that case. One met here has no partner.
        if (*unit >= 0xDC00 && *unit <= 0xDFFF) {
            return "lone low surrogate";
        }
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            const std::optional<char32_t> low = read_low_surrogate();
            if (!low) {
                return "high surrogate without its low half";
            }
            unit = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_char(out, *unit);
        return std::nullopt;
    }

    // The "\\uXXXX" that must follow a high surrogate.
    std::optional<char32_t> read_low_surrogate() {
        if (!text_.substr(pos_).starts_with("\\u")) {
            return std::nullopt;
        }
        pos_ += 2;
        const std::optional<char32_t> low = read_hex4();
        // pos_ may already have moved past the escape here. That does no harm, because the error
        // ends the whole read.
        if (!low || *low < 0xDC00 || *low > 0xDFFF) {
            return std::nullopt;
        }
        return low;
    }

    // Takes exactly four digits in either case, and moves pos_ only when all four are valid.
    std::optional<char32_t> read_hex4() {
        // pos_ never exceeds the text size, so this unsigned subtraction cannot wrap.
        if (text_.size() - pos_ < 4) {
            return std::nullopt;
        }
        // The digits stand twice, in lower and then upper case, so the index modulo 16 is the
        // value: 'a' is at 10, 'A' at 26, and both give 10.
        constexpr std::string_view kHexDigits = "0123456789abcdef0123456789ABCDEF";
        char32_t value = 0;
        for (const char c : text_.substr(pos_, 4)) {
            const std::size_t digit = kHexDigits.find(c);
            if (digit == std::string_view::npos) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<char32_t>(digit % 16);
        }
        pos_ += 4;
        return value;
    }

    std::string_view text_;
    // Byte offset of the next unread character; at most text_.size().
    std::size_t pos_ = 0;
};

// A file that cannot be opened leaves the text empty, which the reader reports as "expected '['".
// An error marks the running test as failed and gives an empty list, so the caller's loop simply
// has nothing to do.
std::vector<VectorCase> load_vectors() {
    std::ifstream file(TALLOWIN_CORE_TEST_DATA "/deeplink_vectors.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // The temporary string lives until the end of this full expression, which is long enough for
    // the reader's view of it.
    std::expected<std::vector<VectorCase>, std::string> read =
        FlatJsonReader(text.str()).read_cases();
    if (!read) {
        ADD_FAILURE() << "deeplink_vectors.json: " << read.error();
        return {};
    }
    return std::move(*read);
}

// Written out by hand: an error kind left out here is not checked for a vector by the coverage
// test.
constexpr std::array kAllErrors = {
    DeepLinkError::Empty,     DeepLinkError::TooLong,  DeepLinkError::BadBytes,
    DeepLinkError::BadScheme, DeepLinkError::BadChars, DeepLinkError::BadShape,
    DeepLinkError::BadHost,   DeepLinkError::BadToken, DeepLinkError::BadId,
};

using FieldsByRoute = std::map<std::string, std::set<std::string>, std::less<>>;

// The keys are the "expect" values that mean success, so this table also decides what
// expects_success answers. The sets say which fields may appear, not which must: messageId is
// optional.
const FieldsByRoute& fields_by_route() {
    static const FieldsByRoute fields = {
        {"Invite", {"token"}},
        {"Conversation", {"workspaceId", "conversationId", "messageId"}},
        {"Login", {"userCode", "proof"}},
    };
    return fields;
}

// Names the case in failure messages without printing a 513-byte input whole.
std::string describe(const VectorCase& c) {
    const std::string& input = c.at("input");
    // Both the size and the cut at 60 count bytes, so the cut may fall inside a multi-byte
    // character.
    return "input (" + std::to_string(input.size()) + " bytes) \"" + input.substr(0, 60) +
           (input.size() > 60 ? "...\"" : "\"") + " expecting " + c.at("expect");
}

// For a field the case must have. A missing one is recorded as a failure, and the empty string
// lets the test carry on to its other checks.
std::string field(const VectorCase& c, std::string_view key) {
    const auto found = c.find(key);
    if (found == c.end()) {
        ADD_FAILURE() << "missing field " << key;
        return {};
    }
    return found->second;
}

// Here a missing field is no error: it stands for a link without that part, which differs from one
// where the part is empty.
std::optional<std::string> optional_field(const VectorCase& c, std::string_view key) {
    const auto found = c.find(key);
    return found == c.end() ? std::nullopt : std::optional(found->second);
}

// Call only when expects_success holds, because whatever is neither Invite nor Login is built as a
// Conversation.
DeepLink expected_link(const VectorCase& c) {
    const std::string& route = c.at("expect");
    if (route == "Invite") {
        return Invite{field(c, "token")};
    }
    if (route == "Login") {
        return Login{field(c, "userCode"), field(c, "proof")};
    }
    return Conversation{field(c, "workspaceId"), field(c, "conversationId"),
                        optional_field(c, "messageId")};
}

// Anything that is not a route counts as an error name. A misspelt route is therefore caught in
// the parse test, where the input parses or the error name differs.
bool expects_success(const VectorCase& c) {
    return fields_by_route().contains(c.at("expect"));
}

TEST(DeepLinkVectors, EveryCaseHoldsOnlyTheFieldsOfItsOutcome) {
    const std::vector<VectorCase> cases = load_vectors();
    ASSERT_FALSE(cases.empty());
    for (const VectorCase& c : cases) {
        // Must come before describe, whose at() calls throw when either field is missing.
        ASSERT_TRUE(c.contains("input") && c.contains("expect"));
        SCOPED_TRACE(describe(c));
        std::set<std::string> allowed = {"input", "expect"};
        if (expects_success(c)) {
            allowed.merge(std::set<std::string>{"url", "redacted"});
            // merge takes the elements out of its source, so it is given a copy and the shared
            // table stays whole.
            allowed.merge(std::set<std::string>(fields_by_route().find(c.at("expect"))->second));
        }
        for (const auto& [key, value] : c) {
            EXPECT_TRUE(allowed.contains(key)) << "unexpected field " << key;
        }
    }
}

// Guards the vector file itself: removing the last case of a route or an error kind fails here, as
// does an empty file.
TEST(DeepLinkVectors, CoverEveryRouteAndEveryErrorKind) {
    std::set<std::string, std::less<>> expects;
    for (const VectorCase& c : load_vectors()) {
        expects.insert(c.at("expect"));
    }
    for (const auto& [route, fields] : fields_by_route()) {
        EXPECT_TRUE(expects.contains(route)) << route;
    }
    for (const DeepLinkError error : kAllErrors) {
        EXPECT_TRUE(expects.contains(deep_link_error_name(error))) << deep_link_error_name(error);
    }
}

TEST(DeepLinkVectors, ParseAsExpectedAndWriteTheirForms) {
    for (const VectorCase& c : load_vectors()) {
        SCOPED_TRACE(describe(c));
        const std::expected<DeepLink, DeepLinkError> parsed = parse_deep_link(c.at("input"));
        if (!expects_success(c)) {
            // ASSERT rather than EXPECT, since error() may not be called on a result that holds a
            // link.
            ASSERT_FALSE(parsed.has_value());
            EXPECT_EQ(deep_link_error_name(parsed.error()), c.at("expect"));
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << deep_link_error_name(parsed.error());
        EXPECT_EQ(*parsed, expected_link(c));
        const std::string url = write_link_url(*parsed);
        EXPECT_EQ(url, field(c, "url"));
        EXPECT_EQ(write_redacted_link(*parsed), field(c, "redacted"));
        // Writing and parsing again must lose nothing, even when the input was not in canonical
        // form.
        EXPECT_EQ(parse_deep_link(url), parsed) << "the canonical form parses to the same link";
    }
}

TEST(DeepLinkVectors, ReaderDecodesTheEscapesTheFileUses) {
    // The raw literal leaves the backslashes for the reader to decode. The empty second object
    // covers the early return in read_object.
    const auto read = FlatJsonReader(R"([{"k": "\"\\\/\n\t\u00e9\ud83d\ude00"}, {}])").read_cases();
    ASSERT_TRUE(read.has_value()) << read.error();
    ASSERT_EQ(read->size(), 2U);
    EXPECT_EQ(read->front().at("k"), "\"\\/\n\t\xC3\xA9\xF0\x9F\x98\x80");
    // The closing quote stands where the low half should begin.
    EXPECT_FALSE(FlatJsonReader(R"([{"k": "\ud83d"}])").read_cases().has_value());
    // An ordinary literal this time, so the reader meets a real line feed byte inside the string
    // and must refuse it.
    EXPECT_FALSE(FlatJsonReader("[{\"k\": \"a\nb\"}]").read_cases().has_value());
}

// --- Conversation ids --------------------------------------------------------------------------

TEST(DeepLinkIds, AllIdsValidNeedsOneTo64SegmentCharacters) {
    // The longest id that is accepted, and one character more.
    const std::string id64(64, 'a');
    const std::string id65(65, 'a');
    struct Case {
        std::vector<std::string_view> ids;
        bool valid;
    };
    // An empty list is valid, while one bad id spoils the whole list, as with "w1" followed by an
    // empty id. The last row shows that a letter outside ASCII is refused.
    const std::vector<Case> cases = {
        {{}, true},       {{"w1", "c_1", "m-1"}, true}, {{id64, "Z9"}, true},
        {{id65}, false},  {{"w1", ""}, false},          {{"w.1"}, false},
        {{"w/1"}, false}, {{"w\xC3\xA9"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(all_ids_valid(c.ids), c.valid) << testing::PrintToString(c.ids);
    }
}

// --- The link queue ----------------------------------------------------------------------------

DeepLink numbered_link(int n) {
    // Equal numbers give equal links and different numbers different ones, which is all the queue
    // tests rely on.
    return Conversation{"w", "c" + std::to_string(n), std::nullopt};
}

TEST(LinkQueue, RepeatsWithinTheWindowCountFromTheFirstSighting) {
    const PushOutcome queued = LinkQueued{};
    const PushOutcome delivered = LinkToDeliver{numbered_link(1)};
    const PushOutcome duplicate = LinkDuplicate{};
    struct Case {
        const char* name;
        bool ready;
        std::vector<std::uint64_t> times;
        std::vector<PushOutcome> outcomes;
    };
    // The window is 2000 wide and starts at the first sighting. In the first row the push at 2500
    // is only 1000 after the repeat at 1500, yet it is accepted, because it is 2500 after the
    // first. In the last row time runs backwards from 5000 to 1000; the age then counts as 0, and
    // the window still ends at 7000.
    const std::vector<Case> cases = {
        {"held", false, {0, 1500, 2500}, {queued, duplicate, queued}},
        {"delivered", true, {0, 1500, 2500}, {delivered, duplicate, delivered}},
        {"a repeat does not extend the window",
         false,
         {0, 1500, 1999, 2000},
         {queued, duplicate, duplicate, queued}},
        {"a sighting in the future has age 0",
         false,
         {5000, 1000, 6999, 7000},
         {queued, duplicate, duplicate, queued}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkQueue queue;
        // Set directly, without take_pending_links, so that the flag alone decides between holding
        // and delivering.
        queue.ready = c.ready;
        std::size_t queued_count = 0;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            const PushOutcome outcome = push_link(queue, numbered_link(1), c.times[i]);
            EXPECT_EQ(outcome, c.outcomes[i]) << "push at " << c.times[i];
            if (std::holds_alternative<LinkQueued>(outcome)) {
                ++queued_count;
            }
        }
        // In the "delivered" row the count is 0, so this also checks that a delivered link is not
        // held as well.
        EXPECT_EQ(queue.pending.size(), queued_count) << "a duplicate is not held";
        EXPECT_EQ(queue.dropped, 0U);
    }
}

// Ten different links go into a queue that holds eight, so links 0 and 1 are dropped and counted.
// Taking returns the rest oldest first and switches the queue to delivering.
TEST(LinkQueue, HoldsTheNewestLinksUntilTakenThenDelivers) {
    LinkQueue queue;
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(push_link(queue, numbered_link(n), 100), PushOutcome(LinkQueued{}));
    }
    EXPECT_EQ(queue.pending.size(), 8U);
    EXPECT_EQ(queue.dropped, 2U);

    std::vector<DeepLink> newest_eight;
    for (int n = 2; n < 10; ++n) {
        newest_eight.push_back(numbered_link(n));
    }
    EXPECT_EQ(take_pending_links(queue), newest_eight);
    EXPECT_TRUE(queue.ready);
    EXPECT_TRUE(queue.pending.empty());
    // Taking the links does not reset the count of dropped ones.
    EXPECT_EQ(queue.dropped, 2U);

    EXPECT_EQ(push_link(queue, numbered_link(10), 200),
              PushOutcome(LinkToDeliver{numbered_link(10)}));
    EXPECT_TRUE(take_pending_links(queue).empty());
}

// The record of recent links is separate from the pending list: emptying the one leaves the other
// in place, so a repeat at 100 is still a duplicate.
TEST(LinkQueue, ATakenLinkStillCountsAsRecent) {
    LinkQueue queue;
    EXPECT_EQ(push_link(queue, numbered_link(1), 0), PushOutcome(LinkQueued{}));
    EXPECT_EQ(take_pending_links(queue).size(), 1U);
    EXPECT_EQ(push_link(queue, numbered_link(1), 100), PushOutcome(LinkDuplicate{}));
    EXPECT_EQ(push_link(queue, numbered_link(1), 2000),
              PushOutcome(LinkToDeliver{numbered_link(1)}));
}

TEST(LinkQueue, RemembersOnlyTheNewest64Links) {
    LinkQueue queue;
    queue.ready = true;
    // Pushes 65 links, one more than is remembered, so link 0 is forgotten.
    for (int n = 0; n <= 64; ++n) {
        EXPECT_EQ(push_link(queue, numbered_link(n), static_cast<std::uint64_t>(n)),
                  PushOutcome(LinkToDeliver{numbered_link(n)}));
    }
    EXPECT_EQ(queue.recent.size(), kMaxRecentLinks);
    // At 100 both links are still inside the time window, with ages of 99 and 100, so only the
    // size limit can explain the different outcomes. Link 1 goes first because delivering link 0
    // adds a new entry to a full list.
    EXPECT_EQ(push_link(queue, numbered_link(1), 100), PushOutcome(LinkDuplicate{}));
    EXPECT_EQ(push_link(queue, numbered_link(0), 100),
              PushOutcome(LinkToDeliver{numbered_link(0)}));
}

TEST(LinkQueue, LinksDifferingInAnyFieldAreNotDuplicates) {
    const std::string token(16, 't');
    const std::vector<std::pair<DeepLink, DeepLink>> pairs = {
        {Conversation{"w", "c", std::nullopt}, Conversation{"w", "c", "m"}},
        {Conversation{"w", "c", "m1"}, Conversation{"w", "c", "m2"}},
        {Conversation{"a", "b", std::nullopt}, Conversation{"b", "a", std::nullopt}},
        {Invite{token}, Login{"CODE", token}},
    };
    // A new queue for each pair, and the same time for both pushes, so only the contents of the
    // links can keep them apart. The third pair swaps its ids between fields, and the last puts
    // one token into two link types.
    for (const auto& [first, second] : pairs) {
        LinkQueue queue;
        EXPECT_EQ(push_link(queue, first, 0), PushOutcome(LinkQueued{})) << write_link_url(first);
        EXPECT_EQ(push_link(queue, second, 0), PushOutcome(LinkQueued{})) << write_link_url(second);
    }
}

}  // namespace
}  // namespace tallowin::core
