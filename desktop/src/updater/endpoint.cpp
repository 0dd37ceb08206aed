/*
 * Checks endpoint texts with libcurl's URL parser and fills in their placeholders. parse_endpoint
 * stores the text unchanged beside the scheme that url_scheme extracts from it. fill_endpoint
 * works on a copy of that text, so one Endpoint can be filled repeatedly.
 */
#include "updater/endpoint.hpp"

#include <fmt/format.h>

#include <memory>

#include "updater/curl_library.hpp"

namespace tallowin::desktop::updater {

namespace {

// Whatever there is to free was made by the loaded library.
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_library()->url_cleanup(url); }
};
// Text from curl_url_get belongs to the caller and has to go back through libcurl's own curl_free.
struct CurlTextDeleter {
    void operator()(char* text) const { curl_library()->free(text); }
};

// Null stands both for a part that the URL lacks and for a failed extraction.
std::unique_ptr<char, CurlTextDeleter> url_part(const CurlLibrary& curl, CURLU* url,
                                                CURLUPart part) {
    char* text = nullptr;
    if (curl.url_get(url, part, &text, 0) != CURLUE_OK) {
        return nullptr;
    }
    return std::unique_ptr<char, CurlTextDeleter>(text);
}

// The search resumes behind the inserted value, so a value that contains the placeholder is not
// expanded again and cannot keep the loop going. The placeholder must not be empty, as an empty
// one is found everywhere.
void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

}  // namespace

UpdaterResult<std::string> url_scheme(std::string_view text) {
    const std::expected<CurlLibrary, std::string>& library = curl_library();
    if (!library) {
        return updater_failure(UpdaterErrorKind::Endpoint, library.error());
    }
    const CurlLibrary& curl = *library;
    const std::unique_ptr<CURLU, UrlDeleter> url(curl.url());
    if (!url) {
        return updater_failure(UpdaterErrorKind::Endpoint, "out of memory");
    }
    // libcurl needs a terminating zero, which a string_view does not promise.
    const std::string owned(text);
    if (const CURLUcode parsed = curl.url_set(url.get(), CURLUPART_URL, owned.c_str(), 0);
        parsed != CURLUE_OK) {
        return updater_failure(UpdaterErrorKind::Endpoint,
                               fmt::format("not a URL: {}", curl.url_strerror(parsed)));
    }
    const auto scheme = url_part(curl, url.get(), CURLUPART_SCHEME);
    const auto host = url_part(curl, url.get(), CURLUPART_HOST);
    if (!scheme || !host || *host == '\0') {
        return updater_failure(UpdaterErrorKind::Endpoint, "not a URL with a host");
    }
    return std::string(scheme.get());
}

UpdaterResult<Endpoint> parse_endpoint(std::string_view text) {
    UpdaterResult<std::string> scheme = url_scheme(text);
    if (!scheme) {
        return std::unexpected(scheme.error());
    }
    return Endpoint{std::string(text), std::move(*scheme)};
}

std::string fill_endpoint(const Endpoint& endpoint, std::string_view target,
                          std::string_view arch) {
    std::string url = endpoint.url;
    // The order matters for odd values: an "{{arch}}" inside `target` would be filled by the
    // second pass.
    replace_all(url, "{{target}}", target);
    replace_all(url, "{{arch}}", arch);
    return url;
}

}  // namespace tallowin::desktop::updater
