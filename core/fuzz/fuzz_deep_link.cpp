// Fuzzes the deep-link grammar and the link queue.
//
// The whole input is parsed as one text, and every link that parses must write back to a
// canonical text that parses to the same link, and be logged without its secrets.
// The input is then read as records separated by '\n': an operation byte, two bytes of time
// step (little-endian ms) and a link text. The links that parse drive a LinkQueue whose limits
// and bookkeeping are checked after every step.
#include "tallowin/core/deeplink.hpp"
#include "tallowin/core/overloaded.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace tallowin::core;

void check(bool property) {
    if (!property) {
        __builtin_trap();
    }
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

void check_redacted_form(const DeepLink& link) {
    const std::string redacted = write_redacted_link(link);
    if (const auto* invite = std::get_if<Invite>(&link)) {
        check(!contains(redacted, invite->token));
    }
    // The user code stays visible, so a proof spelled the same as the user code is the one way
    // its text can appear; a proof is at least 32 bytes and a user code at most 32.
    if (const auto* login = std::get_if<Login>(&link)) {
        check(login->proof == login->user_code || !contains(redacted, login->proof));
    }
    if (std::holds_alternative<Conversation>(link)) {
        check(redacted == write_link_url(link));
    }
}

void check_grammar(std::string_view text) {
    const std::expected<DeepLink, DeepLinkError> parsed = parse_deep_link(text);
    if (!parsed) {
        check(!deep_link_error_name(parsed.error()).empty());
        return;
    }
    const std::string url = write_link_url(*parsed);
    check(url.size() <= text.size() && url.size() <= kMaxDeepLinkBytes);
    const std::expected<DeepLink, DeepLinkError> reparsed = parse_deep_link(url);
    check(reparsed.has_value() && *reparsed == *parsed);
    check(write_link_url(*reparsed) == url);
    check_redacted_form(*parsed);
}

// A LinkQueue with the counts needed to check that no queued link goes missing.
struct QueueRun {
    LinkQueue queue;
    std::uint64_t now_ms = 0;
    std::uint64_t queued = 0;
    std::uint64_t taken = 0;

    void check_limits() const {
        check(queue.pending.size() <= queue.max_pending);
        check(queue.recent.size() <= kMaxRecentLinks);
        check(queued == queue.pending.size() + queue.dropped + taken);
    }

    void advance(std::uint8_t op, std::uint64_t step_ms) {
        const bool backwards = (op & 0x80U) != 0;
        now_ms = backwards ? now_ms - std::min(now_ms, step_ms) : now_ms + step_ms;
    }

    void take() {
        const std::size_t held = queue.pending.size();
        check(take_pending_links(queue).size() == held);
        check(queue.ready && queue.pending.empty());
        taken += held;
    }

    void push(const DeepLink& link) {
        const bool was_ready = queue.ready;
        const std::size_t held = queue.pending.size();
        const std::uint64_t dropped = queue.dropped;
        const PushOutcome outcome = push_link(queue, link, now_ms);
        std::visit(Overloaded{
                       [&](const LinkDuplicate&) {
                           check(queue.pending.size() == held && queue.dropped == dropped);
                       },
                       [&](const LinkToDeliver& deliver) {
                           check(was_ready && deliver.link == link && queue.pending.size() == held);
                       },
                       [&](const LinkQueued&) {
                           check(!was_ready && queue.pending.back() == link);
                           ++queued;
                       },
                   },
                   outcome);
        if (!std::holds_alternative<LinkDuplicate>(outcome)) {
            check(queue.recent.back().link == link && queue.recent.back().time_ms == now_ms);
        }
    }

    void push_text(std::string_view text) {
        check_grammar(text);
        if (const std::expected<DeepLink, DeepLinkError> link = parse_deep_link(text)) {
            push(*link);
        }
    }

    // One record: an operation byte, a two-byte time step, then the link text.
    void run_record(std::string_view record) {
        if (record.empty()) {
            return;
        }
        const auto op = static_cast<std::uint8_t>(record[0]);
        const auto low = record.size() > 1 ? static_cast<std::uint8_t>(record[1]) : 0U;
        const auto high = record.size() > 2 ? static_cast<std::uint8_t>(record[2]) : 0U;
        advance(op, low | (high << 8U));
        switch (op % 4) {
            case 0:
                take();
                break;
            case 1:
                queue.ready = false;  // a page load started
                break;
            default:
                push_text(record.substr(std::min<std::size_t>(3, record.size())));
                break;
        }
        check_limits();
    }
};

void check_queue(std::string_view input) {
    QueueRun run;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        run.run_record(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_grammar(input);
    check_queue(input);
    return 0;
}
