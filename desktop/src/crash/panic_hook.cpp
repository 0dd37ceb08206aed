/*
 * Turns a terminate, a direct panic call or a fatal signal into one spool record, then passes
 * control to whatever handled it before. Installation prepares an object and publishes it through
 * an atomic pointer, which both handlers load on entry. Terminate and panic calls meet in
 * record_panic, which may allocate; signals go through record_signal, which works from the
 * prepared fields and stack buffers. A thread-local flag joins the two paths, so whichever runs
 * first on a thread makes its only record.
 */
#include "panic_hook.hpp"

#include <execinfo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "alternate_signal_stack.hpp"
#include "now_ms.hpp"
#include "signal_frames.hpp"
#include "signal_record.hpp"
#include "signal_safe_spool.hpp"
#include "standard_error.hpp"
#include "tallowin/core/crash_files.hpp"
#include "tallowin/core/record_fields.hpp"

namespace tallowin::desktop {

namespace {

// The order matters: outside_actions holds the earlier disposition of each signal at the same
// index.
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kBacktraceFrames = 128;
// The kernel's thread names hold at most 15 bytes.
constexpr std::size_t kThreadNameBytes = 16;
constexpr std::string_view kSignalLocation = "signal";
constexpr std::string_view kRecordFailure = "[tallowin] could not record a panic report: ";
constexpr std::string_view kUncaughtException = "uncaught exception: ";
constexpr std::string_view kNoActiveException = "terminate called without an active exception";

// What the hook needs, prepared at installation so that the signal path only reads it.
struct Installation {
    PanicHookData data;
    // The version and platform fields, cleaned, cut and escaped.
    std::string version_field;
    std::string platform_field;
    // Made at installation from the crash directory, so the signal handler has no path to build.
    SignalSafeSpool spool;
    // The name the process's threads inherit when nobody names them.
    std::string default_thread_name;
    // The handlers from before the first installation; a later installation copies them, because
    // by then the current ones are the hook's own.
    std::terminate_handler outside_terminate = nullptr;
    std::array<struct sigaction, kFatalSignals.size()> outside_actions{};
    // Held here so that the installing thread's signal stack lives as long as this object, which
    // is never freed once published.
    std::unique_ptr<AlternateSignalStack> installer_stack;
};

// The process's one hook (see the header). Never freed.
std::atomic<const Installation*> installed_hook{nullptr};

// Set once the thread has entered the hook: the abort after a recorded panic, and a fault
// inside the hook itself, are handed over without a second record.
constinit thread_local bool thread_is_panicking = false;

// ---- Shared by both paths (allocation-free) ----------------------------------------------------

using ThreadNameBuffer = std::array<char, kThreadNameBytes + 1>;

// The result views into the caller's buffer, which must outlive it. The buffer has one byte more
// than the name needs, and the last is set to zero so that strlen always stops inside it.
std::string_view current_thread_name(ThreadNameBuffer& buffer) {
    if (::prctl(PR_GET_NAME, buffer.data()) != 0) {
        return {};
    }
    buffer.back() = '\0';
    return {buffer.data(), std::strlen(buffer.data())};
}

std::optional<std::string_view> current_panic_thread_name(const Installation& hook,
                                                          ThreadNameBuffer& buffer) {
    // On Linux the main thread is the one whose thread id equals the process id.
    return panic_thread_name(current_thread_name(buffer), ::gettid() == ::getpid(),
                             hook.default_thread_name);
}

void report_record_failure(std::string_view reason) {
    write_standard_error(kRecordFailure);
    write_standard_error(reason);
    write_standard_error("\n");
}

// ---- The terminate and panic path (may allocate) -----------------------------------------------

std::string captured_backtrace() {
    std::array<void*, kBacktraceFrames> frames{};
    const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    // The symbols come as one allocated block, so freeing the outer pointer releases all the
    // strings. When that allocation fails the pointer is null, and each frame is written as its
    // bare address in brackets.
    const std::unique_ptr<char*, decltype(&std::free)> symbols(
        ::backtrace_symbols(frames.data(), count), &std::free);
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text.push_back('\n');
        }
        const auto index = static_cast<std::size_t>(i);
        text += symbols ? std::string(symbols.get()[index]) : fmt::format("[{}]", frames[index]);
    }
    return text;
}

void record_with(const Installation& hook, const PanicInfo& info) {
    ThreadNameBuffer name_buffer{};
    const std::optional<std::string_view> thread = current_panic_thread_name(hook, name_buffer);
    const std::string backtrace = captured_backtrace();
    const core::PanicRecord record =
        make_panic_record(hook.data, info, thread, backtrace, now_ms());
    if (auto appended = core::append_panic_record(hook.data.crash_dir, record); !appended) {
        report_record_failure(appended.error().message());
    }
}

// The message of the exception being handled: its text for std::exception and for a thrown
// text, nothing for any other payload.
std::optional<std::string> current_exception_message() {
    // Null when terminate was reached without an exception in flight, for example by destroying a
    // joinable std::thread.
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        return std::string(kNoActiveException);
    }
    try {
        // Rethrowing is how the payload's type is found. A std::runtime_error("disk full") gives
        // "uncaught exception: disk full"; a thrown int gives nothing, and make_panic_record then
        // puts kNonStringPayload in its place.
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return std::string(kUncaughtException) + error.what();
    } catch (const std::string& text) {
        return std::string(kUncaughtException) + text;
    } catch (const char* text) {
        return std::string(kUncaughtException) + text;
    } catch (...) {
        return std::nullopt;
    }
}

[[noreturn]] void on_terminate() {
    const Installation* hook = installed_hook.load();
    try {
        const std::optional<std::string> message = current_exception_message();
        // The info only views the message, which stays alive in this scope until the record is
        // written.
        record_panic(PanicInfo{message, kUnknownPanicLocation});
    } catch (const std::exception& error) {
        report_record_failure(error.what());
    }
    hook->outside_terminate();
    // Reached only if the earlier handler returns, which a terminate handler must not do.
    std::abort();
}

// ---- The fatal-signal path (async-signal-safe) -------------------------------------------------

void record_signal(const Installation& hook, int signal, const void* context) {
    std::array<void*, kSignalBacktraceFrames> frames{};
    const std::size_t count = signal_frames(context, frames);
    ThreadNameBuffer name_buffer{};
    const std::optional<std::string_view> thread = current_panic_thread_name(hook, name_buffer);
    // The thread name is a view into name_buffer and the frames a view into the array above, so
    // both must stay in scope while the line is built.
    const SignalRecordLine line(SignalRecordInput{
        .time_ms = now_ms(),
        .version_field = hook.version_field,
        .platform_field = hook.platform_field,
        .thread = thread.value_or(kUnnamedThread),
        .location = kSignalLocation,
        .message = fatal_signal_message(signal),
        .frames = std::span<void* const>(frames.data(), count),
    });
    if (const auto failure = append_line_signal_safe(hook.spool, line.text())) {
        report_record_failure(*failure);
    }
}

std::size_t signal_index(int signal) {
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        if (kFatalSignals[i] == signal) {
            return i;
        }
    }
    // Keeps the index in range; the handler is registered only for listed signals, so the loop
    // finds a match.
    return 0;
}

void hand_over_signal(const Installation& hook, int signal, siginfo_t* info, void* context) {
    const struct sigaction& outside = hook.outside_actions[signal_index(signal)];
    if (outside.sa_handler == SIG_DFL || outside.sa_handler == SIG_IGN) {
        // Restored, a fault that comes again meets the old disposition; the default action of
        // a raised or sent signal needs the signal once more, delivered when this handler returns.
        ::sigaction(signal, &outside, nullptr);
        if (outside.sa_handler == SIG_DFL) {
            // Fails only for a signal number that is not valid; this one was just delivered.
            static_cast<void>(::raise(signal));
        }
        return;
    }
    // The flag tells which of the two handler signatures was registered, and calling through the
    // wrong one would pass the wrong arguments.
    if ((outside.sa_flags & SA_SIGINFO) != 0) {
        outside.sa_sigaction(signal, info, context);
    } else {
        outside.sa_handler(signal);
    }
}

void on_fatal_signal(int signal, siginfo_t* info, void* context) {
    // Recording makes system calls that can change errno; it is put back before the hand-over, so
    // an earlier handler sees the interrupted code's value.
    const int saved_errno = errno;
    const Installation* hook = installed_hook.load();
    // The flag is set before recording, so a different fatal signal raised while the record is
    // being made comes back here and goes straight to the hand-over instead of recording again.
    if (!thread_is_panicking) {
        thread_is_panicking = true;
        record_signal(*hook, signal, context);
    }
    errno = saved_errno;
    hand_over_signal(*hook, signal, info, context);
}

// ---- Installation ------------------------------------------------------------------------------

std::string process_thread_name() {
    // Read at installation, before later renames can change it. getline drops the trailing line
    // feed, so the name compares equal to what prctl reports. If the file cannot be read the name
    // stays empty, and only threads with an empty name count as unnamed.
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::unique_ptr<Installation> prepare(PanicHookData data) {
    auto hook = std::make_unique<Installation>();
    hook->version_field = core::escape_field(
        clean_record_text(data.version, core::LineFeeds::ToSpace, core::kVersionLimit));
    hook->platform_field = core::escape_field(
        clean_record_text(data.platform, core::LineFeeds::ToSpace, core::kPlatformLimit));
    hook->spool = prepare_signal_safe_spool(data.crash_dir);
    hook->default_thread_name = process_thread_name();
    // Moved last, because the fields and the spool above are built from it.
    hook->data = std::move(data);
    return hook;
}

}  // namespace

void install_panic_hook(PanicHookData data) {
    std::unique_ptr<Installation> hook = prepare(std::move(data));
    hook->installer_stack = AlternateSignalStack::for_this_thread();

    const Installation* previous = installed_hook.load();
    if (previous != nullptr) {
        hook->outside_terminate = previous->outside_terminate;
        hook->outside_actions = previous->outside_actions;
        // The handlers are already registered and load this pointer on each entry, so swapping it
        // is enough. The previous object is left alone because another thread may still be reading
        // it.
        installed_hook.store(hook.release());
        return;
    }
    hook->outside_terminate = std::get_terminate();
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        ::sigaction(kFatalSignals[i], nullptr, &hook->outside_actions[i]);
    }
    // Published before any handler is registered: both handlers use the pointer without a null
    // check, and a signal may arrive as soon as the first registration is done.
    installed_hook.store(hook.release());

    std::set_terminate(on_terminate);
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    // With an empty mask the other fatal signals can still arrive during the handler; the one
    // being handled stays blocked until it returns.
    sigemptyset(&action.sa_mask);
    // SA_SIGINFO supplies the context from which the frames are taken. SA_ONSTACK moves the
    // handler to the thread's alternate stack if it has one, without which a stack overflow would
    // leave no room to run it.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int signal : kFatalSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

void record_panic(const PanicInfo& info) {
    const Installation* hook = installed_hook.load();
    if (hook == nullptr || thread_is_panicking) {
        return;
    }
    // Set before the work starts, so a fault while the backtrace or the record is made is handed
    // over without a second record.
    thread_is_panicking = true;
    try {
        record_with(*hook, info);
    } catch (const std::exception& error) {
        report_record_failure(error.what());
    }
}

}  // namespace tallowin::desktop
