#pragma once

#include <cstddef>
#include <span>

// The frames of a fatal signal's record, found without the unwinder: glibc's backtrace() may
// take the loader's or the unwinder's lock, or allocate, or fault on a damaged stack, none of
// which a signal handler may do. The faulting instruction comes from the signal's context; the
// callers from the chain of saved frame pointers, each read with process_vm_readv, which
// answers an error instead of faulting on memory that is not there.
namespace tallowin::desktop {

// Fills `frames` with the interrupted instruction's address, then the return addresses of the
// frame-pointer chain, innermost first, while the chain climbs the stack; answers the count
// (0 without a context, or on an architecture it does not know). Async-signal-safe.
std::size_t signal_frames(const void* signal_context, std::span<void*> frames);

}  // namespace tallowin::desktop
