/*
 * Builds the spool line of a fatal signal in a fixed buffer, field by field, in the constructor.
 * Every piece goes through append_raw, the one place that checks the room and writes to the
 * buffer. While the fields are appended, reserved_ holds back the bytes of the line's end, so a
 * full buffer can still be closed properly.
 */
#include "signal_record.hpp"

#include <csignal>

namespace tallowin::desktop {

namespace {

constexpr std::string_view kLineStart = "v1\t";
constexpr std::string_view kFieldSeparator = "\t";
constexpr std::string_view kLineEnd = "\t.\n";
constexpr std::string_view kEscapedLineFeed = "%0A";
constexpr std::string_view kEscapedPercent = "%25";
constexpr unsigned char kDelete = 0x7F;
// U+0080..U+009F are the two-byte sequences C2 80..C2 9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1TrailFirst = 0x80;
constexpr unsigned char kC1TrailLast = 0x9F;

bool is_c1_control_at(std::string_view text, std::size_t i) {
    // Compared as unsigned, since a plain char may be negative. C2 85 matches; C2 A9 does not, nor
    // does a C2 that ends the text.
    if (static_cast<unsigned char>(text[i]) != kC1Lead || i + 1 >= text.size()) {
        return false;
    }
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return next >= kC1TrailFirst && next <= kC1TrailLast;
}

}  // namespace

SignalRecordLine::SignalRecordLine(const SignalRecordInput& input) : reserved_(kLineEnd.size()) {
    append_raw(kLineStart);
    append_decimal(input.time_ms);
    append_raw(kFieldSeparator);
    // Appended raw because it is already escaped: a second pass would turn "%25" into "%2525".
    append_raw(input.version_field);
    append_raw(kFieldSeparator);
    append_raw(input.platform_field);
    append_raw(kFieldSeparator);
    append_field_text(input.thread, LineFeedRule::ToSpace);
    append_raw(kFieldSeparator);
    append_field_text(input.location, LineFeedRule::ToSpace);
    append_raw(kFieldSeparator);
    append_field_text(input.message, LineFeedRule::Keep);
    append_raw(kFieldSeparator);
    for (std::size_t i = 0; i < input.frames.size(); ++i) {
        // Stops at the first frame that does not fit; a later, shorter address might still fit and
        // would leave a hidden gap in the chain.
        if (!append_frame(input.frames[i], i > 0)) {
            break;
        }
    }
    // Must come before the end is appended, or the reserve would be counted against the very bytes
    // it was kept for.
    reserved_ = 0;
    append_raw(kLineEnd);
}

bool SignalRecordLine::append_raw(std::string_view bytes) {
    // With 5 bytes free and 3 reserved, a piece of 2 fits and one of 3 is refused whole. The
    // subtraction cannot wrap, as size_ never passes the buffer's size.
    if (bytes.size() + reserved_ > buffer_.size() - size_) {
        return false;
    }
    for (char c : bytes) {
        buffer_[size_++] = c;
    }
    return true;
}

bool SignalRecordLine::append_decimal(std::uint64_t value) {
    // Twenty digits hold the largest 64-bit value. They are filled from the right, and the do loop
    // makes 0 come out as "0".
    std::array<char, 20> digits{};
    std::size_t count = 0;
    do {
        digits[digits.size() - 1 - count] = static_cast<char>('0' + value % 10);
        value /= 10;
        ++count;
    } while (value != 0);
    return append_raw({digits.data() + digits.size() - count, count});
}

bool SignalRecordLine::append_frame(const void* address, bool after_another) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    constexpr std::size_t kMaxHexDigits = sizeof(std::uintptr_t) * 2;
    // Room for the escaped line feed, the digits and the four characters "[0x]": 3 + 16 + 4 = 23
    // bytes with 64-bit addresses.
    std::array<char, kEscapedLineFeed.size() + kMaxHexDigits + 4> frame{};
    auto value = reinterpret_cast<std::uintptr_t>(address);
    std::size_t end = frame.size();
    frame[--end] = ']';
    do {
        frame[--end] = kHexDigits[value & 0xFU];
        value >>= 4U;
    } while (value != 0);
    frame[--end] = 'x';
    frame[--end] = '0';
    frame[--end] = '[';
    // The separator travels in the same piece as its frame, so a refused frame leaves no dangling
    // line feed.
    if (after_another) {
        end -= kEscapedLineFeed.size();
        kEscapedLineFeed.copy(frame.data() + end, kEscapedLineFeed.size());
    }
    return append_raw({frame.data() + end, frame.size() - end});
}

bool SignalRecordLine::append_field_text(std::string_view text, LineFeedRule line_feeds) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t' || (c == '\n' && line_feeds == LineFeedRule::ToSpace)) {
            if (!append_raw(" ")) {
                return false;
            }
        } else if (c == '\n') {
            if (!append_raw(kEscapedLineFeed)) {
                return false;
            }
        } else if (byte < 0x20U || byte == kDelete) {
            continue;
        } else if (is_c1_control_at(text, i)) {
            // Skips the second byte of the control character; the loop's own step passes the
            // first.
            ++i;
        } else if (!append_escaped_byte(c)) {
            return false;
        }
    }
    return true;
}

bool SignalRecordLine::append_escaped_byte(char c) {
    // Escaping '%' keeps literal text apart from escapes: a typed "%0A" becomes "%250A" and is not
    // read back as a line feed.
    return c == '%' ? append_raw(kEscapedPercent) : append_raw({&c, 1});
}

std::string_view fatal_signal_message(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "fatal signal SIGSEGV";
        case SIGBUS:
            return "fatal signal SIGBUS";
        case SIGILL:
            return "fatal signal SIGILL";
        case SIGFPE:
            return "fatal signal SIGFPE";
        case SIGABRT:
            return "fatal signal SIGABRT";
        default:
            return "fatal signal";
    }
}

}  // namespace tallowin::desktop
