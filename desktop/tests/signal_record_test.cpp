/*
 * Checks the record line made for a fatal signal by reading it back with core's parser for panic
 * record lines, so writer and parser have to agree on the format. input_with() supplies fixed
 * fields, the tests vary thread, message and frames, and parsed() turns the finished line back
 * into a record for comparison.
 */
#include "signal_record.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "panic_record.hpp"
#include "tallowin/core/panic_record_line.hpp"
#include "tallowin/core/text_cleanup.hpp"

namespace tallowin::desktop {
namespace {

void* address(std::uintptr_t value) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a code address for the record, never followed.
    return reinterpret_cast<void*>(value);
}

// The parser is given the line without its closing line feed. A line that lacks one gives nullopt,
// just as a line the parser refuses does.
std::optional<core::PanicRecord> parsed(const SignalRecordLine& line) {
    std::string_view text = line.text();
    if (!text.ends_with('\n')) {
        return std::nullopt;
    }
    text.remove_suffix(1);
    return core::parse_panic_record_line(text);
}

// The span does not own the addresses: the caller's vector must live until the line has been
// built.
SignalRecordInput input_with(std::string_view thread, std::span<void* const> frames = {}) {
    return SignalRecordInput{
        .time_ms = 1700000000123,
        .version_field = "0.1.7",
        .platform_field = "linux",
        .thread = thread,
        .location = "signal",
        .message = "fatal signal SIGSEGV",
        .frames = frames,
    };
}

TEST(SignalRecordLine, IsASpoolLineWithOneFramePerLine) {
    // Frames come out as lowercase hex without padding, and a zero address is written as [0x0]
    // instead of being skipped or ending the list.
    const std::vector<void*> frames = {address(0x1234), address(0xdeadbeef), address(0)};
    const SignalRecordLine line(input_with("main", frames));

    EXPECT_EQ(parsed(line),
              (core::PanicRecord{"0.1.7", "linux", "main", "signal", "fatal signal SIGSEGV",
                                 "[0x1234]\n[0xdeadbeef]\n[0x0]", 1700000000123}));
}

TEST(SignalRecordLine, CleansTextsAsTheAllocatingPathDoes) {
    const std::vector<std::string> texts = {
        "plain",        "tab\there",   "line\nfeed",   "cr\rlf",      "100%", "%0A",
        "\x01\x1f\x7f", "c1\xC2\x85x", "\xC2\xA0nbsp", "caf\xC3\xA9", "",
    };
    for (const std::string& text : texts) {
        SignalRecordInput input = input_with(text);
        input.message = text;
        const auto record = parsed(SignalRecordLine(input));
        ASSERT_TRUE(record) << text;
        // The same text goes through both fields because their rules differ: the thread name turns
        // line feeds into spaces and is limited to 64, the message keeps them and is limited to
        // 1000.
        EXPECT_EQ(record.value().thread, clean_record_text(text, core::LineFeeds::ToSpace, 64))
            << text;
        EXPECT_EQ(record.value().message, clean_record_text(text, core::LineFeeds::Keep, 1000))
            << text;
    }
}

TEST(SignalRecordLine, TooManyFramesAreCutAtAFrameAndTheLineStaysWhole) {
    const std::vector<void*> frames(2000, address(0xffffffffffffffff));
    const SignalRecordLine line(input_with("main", frames));

    EXPECT_LE(line.text().size(), kSignalLineCapacity);
    const auto record = parsed(line);
    ASSERT_TRUE(record);
    // A cut inside an address would leave a tail without its closing bracket. The successful parse
    // shows that the fields around the backtrace survived the cut.
    EXPECT_TRUE(record.value().backtrace.ends_with("[0xffffffffffffffff]"));
    EXPECT_LT(record.value().backtrace.size(), 2000U * 21);
}

TEST(SignalRecordLine, NamesTheFatalSignals) {
    EXPECT_EQ(fatal_signal_message(SIGSEGV), "fatal signal SIGSEGV");
    EXPECT_EQ(fatal_signal_message(SIGBUS), "fatal signal SIGBUS");
    EXPECT_EQ(fatal_signal_message(SIGILL), "fatal signal SIGILL");
    EXPECT_EQ(fatal_signal_message(SIGFPE), "fatal signal SIGFPE");
    EXPECT_EQ(fatal_signal_message(SIGABRT), "fatal signal SIGABRT");
}

}  // namespace
}  // namespace tallowin::desktop
