#pragma once

#include <curl/curl.h>

#include <expected>
#include <string>

// libcurl's functions that the updater calls, from the library loaded on first use.
namespace tallowin::desktop::updater {

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_strerror) url_strerror;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_free) free;
};

// The library, loaded and globally initialised by the first call from any thread; the error
// when it or one of its functions is missing.
const std::expected<CurlLibrary, std::string>& curl_library();

}  // namespace tallowin::desktop::updater
