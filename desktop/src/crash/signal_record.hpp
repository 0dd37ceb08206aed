#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The spool line of a fatal signal, built without allocating so that it can be written from a
// signal handler. The line has the spool's format ("v1", time, six escaped fields, "."); the
// texts are cleaned byte by byte as the allocating path cleans them: tab and, except where
// kept, line feed become spaces, other control characters are dropped, and '%' and a kept line
// feed are escaped.
namespace tallowin::desktop {

// Room for the longest line the handler writes: prepared version and platform fields of at
// most 64 characters escaped, a kernel thread name, a short message and the frames.
inline constexpr std::size_t kSignalLineCapacity = 8192;
inline constexpr std::size_t kSignalBacktraceFrames = 64;

struct SignalRecordInput {
    std::uint64_t time_ms = 0;
    // Already cleaned, cut and escaped when the hook was installed.
    std::string_view version_field;
    std::string_view platform_field;
    std::string_view thread;
    std::string_view location;
    std::string_view message;
    // Return addresses, innermost first; one line "[0x…]" each.
    std::span<void* const> frames;
};

// A spool line, ending in its line feed, in a fixed buffer. When the texts do not fit, the
// backtrace is cut at a frame so that the line still ends in "\t.\n".
class SignalRecordLine {
  public:
    explicit SignalRecordLine(const SignalRecordInput& input);

    std::string_view text() const { return {buffer_.data(), size_}; }

  private:
    enum class LineFeedRule { Keep, ToSpace };

    bool append_raw(std::string_view bytes);
    bool append_decimal(std::uint64_t value);
    // "[0x…]", after an escaped line feed when it follows another frame; whole or not at all.
    bool append_frame(const void* address, bool after_another);
    // Cleans and escapes `text`; stops before a byte that does not fit.
    bool append_field_text(std::string_view text, LineFeedRule line_feeds);
    bool append_escaped_byte(char c);

    std::array<char, kSignalLineCapacity> buffer_{};
    std::size_t size_ = 0;
    // Bytes kept free for the line's end.
    std::size_t reserved_ = 0;
};

// "fatal signal SIGSEGV" and likewise for SIGBUS, SIGILL, SIGFPE and SIGABRT; "fatal signal"
// for any other signal.
std::string_view fatal_signal_message(int signal);

}  // namespace tallowin::desktop
