/*
 * Loads a library with dlopen and looks its functions up with dlsym. Callers open it, bind each
 * function, then ask bound once before calling through the pointers, since a failed bind only
 * leaves a null pointer.
 */
#include "updater/shared_library.hpp"

#include <dlfcn.h>
#include <fmt/format.h>

#include <utility>

namespace tallowin::desktop::updater {

std::expected<SharedLibrary, std::string> SharedLibrary::open(const char* soname) {
    // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
    // keeps the library's symbols away from libraries loaded later.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): glibc keeps the dlerror text per thread.
        const char* error = dlerror();
        return std::unexpected(
            fmt::format("cannot load {}: {}", soname, error != nullptr ? error : "unknown error"));
    }
    return SharedLibrary(handle, soname);
}

SharedLibrary::SharedLibrary(void* handle, std::string soname)
    : handle_(handle), soname_(std::move(soname)) {}

void* SharedLibrary::find(const char* name) const {
    return dlsym(handle_, name);
}

std::expected<void, std::string> SharedLibrary::bound() const {
    if (missing_.empty()) {
        return {};
    }
    return std::unexpected(fmt::format("{} has no function {}", soname_, missing_));
}

}  // namespace tallowin::desktop::updater
