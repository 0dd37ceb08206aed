#include "signal_frames.hpp"

#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>

namespace tallowin::desktop {

namespace {

// Two stacked words of a frame: the caller's frame pointer, then the return address.
struct FrameRecord {
    std::uintptr_t caller_frame = 0;
    std::uintptr_t return_address = 0;
};

// A frame is no larger than this; a bigger step up is a damaged chain.
constexpr std::uintptr_t kMaxFrameBytes = std::uintptr_t{1} << 24;

bool read_frame_record(std::uintptr_t address, FrameRecord& record) {
    iovec local{&record, sizeof record};
    // NOLINTNEXTLINE(performance-no-int-to-ptr): only the system call reads at the address.
    iovec remote{reinterpret_cast<void*>(address), sizeof record};
    return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) ==
           static_cast<ssize_t>(sizeof record);
}

struct Interrupted {
    std::uintptr_t instruction = 0;
    std::uintptr_t frame = 0;
};

bool interrupted_registers(const void* signal_context, Interrupted& out) {
    const auto* context = static_cast<const ucontext_t*>(signal_context);
#if defined(__x86_64__)
    out.instruction = static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
    out.frame = static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RBP]);
    return true;
#elif defined(__aarch64__)
    out.instruction = static_cast<std::uintptr_t>(context->uc_mcontext.pc);
    out.frame = static_cast<std::uintptr_t>(context->uc_mcontext.regs[29]);
    return true;
#else
    static_cast<void>(context);
    return false;
#endif
}

void* as_address(std::uintptr_t value) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a code address for the record, never followed.
    return reinterpret_cast<void*>(value);
}

}  // namespace

std::size_t signal_frames(const void* signal_context, std::span<void*> frames) {
    Interrupted registers;
    if (signal_context == nullptr || frames.empty() ||
        !interrupted_registers(signal_context, registers)) {
        return 0;
    }
    std::size_t count = 0;
    frames[count++] = as_address(registers.instruction);
    std::uintptr_t frame = registers.frame;
    while (count < frames.size() && frame != 0 && frame % alignof(std::uintptr_t) == 0) {
        FrameRecord record;
        if (!read_frame_record(frame, record) || record.return_address == 0) {
            break;
        }
        frames[count++] = as_address(record.return_address);
        if (record.caller_frame <= frame || record.caller_frame - frame > kMaxFrameBytes) {
            break;
        }
        frame = record.caller_frame;
    }
    return count;
}

}  // namespace tallowin::desktop
