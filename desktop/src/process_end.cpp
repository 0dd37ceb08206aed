#include "process_end.hpp"

#include <unistd.h>

#include <cstdio>

namespace tallowin::desktop {

void end_process(int code) {
    // The process ends next: a stream that cannot be flushed has nowhere left to report to.
    static_cast<void>(std::fflush(nullptr));
    ::_exit(code);
}

}  // namespace tallowin::desktop
