/*
 * Finds the running executable through /proc and later replaces the process image with execve;
 * both functions report a failure as text that includes the system's message for errno.
 */
#include "updater/restart.hpp"

#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "c_strings.hpp"

namespace tallowin::desktop::updater {

std::expected<std::filesystem::path, std::string> running_executable() {
    // Given a null buffer, realpath allocates the result with malloc, so free has to release it.
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath("/proc/self/exe", nullptr),
                                                            &::free);
    if (!resolved) {
        return std::unexpected(fmt::format("cannot resolve /proc/self/exe: {}",
                                           std::generic_category().message(errno)));
    }
    return std::filesystem::path(resolved.get());
}

std::string exec_application(const std::filesystem::path& executable,
                             const std::vector<std::string>& args,
                             std::vector<std::string> environment) {
    // execve takes pointers to non-const char, so the const arguments are copied into strings this
    // function owns.
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(executable.string());
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv = c_strings(owned);
    std::vector<char*> envp = c_strings(environment);
    ::execve(executable.c_str(), argv.data(), envp.data());
    // Reached only when execve failed, because a successful call does not return.
    return fmt::format("cannot start {}: {}", executable.string(),
                       std::generic_category().message(errno));
}

}  // namespace tallowin::desktop::updater
