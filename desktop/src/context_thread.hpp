#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

#include "manifest/hosting_manifest.hpp"

// The hosting manifest is large static data; it is built on a thread of its own with a big
// stack before the application exists. Called once, from the main thread, which waits.
namespace tallowin::desktop {

inline constexpr std::size_t kContextThreadStackBytes = 8388608;  // 8 MiB

// Builds the manifest, or says why it could not.
using ManifestBuilder = std::function<std::expected<manifest::HostingManifest, std::string>()>;

struct ContextThreadError {
    enum class Kind {
        // The thread could not be created; the text is the system's.
        ThreadNotStarted,
        // The builder failed or threw; the text is its error or the exception's message.
        BuildFailed,
    };
    Kind kind;
    std::string detail;
};

// Runs `builder` on a new thread with a kContextThreadStackBytes stack and waits for it. An
// exception thrown by the builder does not leave the thread: it becomes a BuildFailed error.
std::expected<manifest::HostingManifest, ContextThreadError> build_manifest_on_context_thread(
    const ManifestBuilder& builder);

}  // namespace tallowin::desktop
