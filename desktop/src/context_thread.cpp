#include "context_thread.hpp"

#include <pthread.h>

#include <exception>
#include <system_error>
#include <utility>

namespace tallowin::desktop {

namespace {

struct ContextJob {
    const ManifestBuilder& builder;
    // Written by the thread before it ends.
    std::expected<manifest::HostingManifest, std::string> result;
};

void* context_thread_main(void* argument) {
    ContextJob& job = *static_cast<ContextJob*>(argument);
    try {
        job.result = job.builder();
    } catch (const std::exception& error) {
        job.result = std::unexpected(std::string(error.what()));
    } catch (...) {
        job.result = std::unexpected(std::string("an exception that is not a std::exception"));
    }
    return nullptr;
}

ContextThreadError thread_not_started(int error_number) {
    return {ContextThreadError::Kind::ThreadNotStarted,
            std::generic_category().message(error_number)};
}

}  // namespace

std::expected<manifest::HostingManifest, ContextThreadError> build_manifest_on_context_thread(
    const ManifestBuilder& builder) {
    pthread_attr_t attributes;
    if (const int error = pthread_attr_init(&attributes); error != 0) {
        return std::unexpected(thread_not_started(error));
    }
    ContextJob job{builder, {}};
    pthread_t thread;
    int error = pthread_attr_setstacksize(&attributes, kContextThreadStackBytes);
    if (error == 0) {
        error = pthread_create(&thread, &attributes, context_thread_main, &job);
    }
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        return std::unexpected(thread_not_started(error));
    }
    // Joining a joinable thread of our own cannot fail.
    pthread_join(thread, nullptr);
    if (!job.result) {
        return std::unexpected(ContextThreadError{ContextThreadError::Kind::BuildFailed,
                                                  std::move(job.result.error())});
    }
    return std::move(*job.result);
}

}  // namespace tallowin::desktop
