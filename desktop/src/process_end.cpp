#include "process_end.hpp"

#include <unistd.h>

#include <cstdio>

namespace tallowin::desktop {

void end_process(int code) {
    std::fflush(nullptr);
    ::_exit(code);
}

}  // namespace tallowin::desktop
