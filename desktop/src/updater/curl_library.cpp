/*
 * Resolves libcurl's functions at run time into a table of pointers. The first call of
 * curl_library runs load_curl, which opens the library, binds the names, checks the bindings and
 * initialises libcurl. Later callers get the same stored result, be it the table or the error
 * text.
 */
#include "updater/curl_library.hpp"

#include <fmt/format.h>

#include "updater/shared_library.hpp"

namespace tallowin::desktop::updater {

namespace {

std::expected<CurlLibrary, std::string> load_curl() {
    std::expected<SharedLibrary, std::string> library = SharedLibrary::open("libcurl.so.4");
    if (!library) {
        return std::unexpected(library.error());
    }
    // Stays out of the returned table, since its one call happens in this function.
    decltype(&::curl_global_init) global_init = nullptr;
    CurlLibrary curl{};
    library->bind(global_init, "curl_global_init");
    library->bind(curl.easy_init, "curl_easy_init");
    library->bind(curl.easy_setopt, "curl_easy_setopt");
    library->bind(curl.easy_perform, "curl_easy_perform");
    library->bind(curl.easy_getinfo, "curl_easy_getinfo");
    library->bind(curl.easy_strerror, "curl_easy_strerror");
    library->bind(curl.easy_cleanup, "curl_easy_cleanup");
    library->bind(curl.slist_append, "curl_slist_append");
    library->bind(curl.slist_free_all, "curl_slist_free_all");
    library->bind(curl.url, "curl_url");
    library->bind(curl.url_set, "curl_url_set");
    library->bind(curl.url_get, "curl_url_get");
    library->bind(curl.url_strerror, "curl_url_strerror");
    library->bind(curl.url_cleanup, "curl_url_cleanup");
    library->bind(curl.free, "curl_free");
    // One check covers all the bindings above, and it has to come before the first call through
    // one of these pointers.
    if (const auto bound = library->bound(); !bound) {
        return std::unexpected(bound.error());
    }
    // Once per process, before any other call and while no other thread uses the library.
    if (const CURLcode initialised = global_init(CURL_GLOBAL_DEFAULT); initialised != CURLE_OK) {
        return std::unexpected(
            fmt::format("libcurl failed to initialise: {}", curl.easy_strerror(initialised)));
    }
    return curl;
}

}  // namespace

const std::expected<CurlLibrary, std::string>& curl_library() {
    // A function-local static is initialised once even when several threads arrive together; the
    // others wait for it. An error is kept as well, so a failed load is not tried again in this
    // process.
    static const std::expected<CurlLibrary, std::string> library = load_curl();
    return library;
}

}  // namespace tallowin::desktop::updater
