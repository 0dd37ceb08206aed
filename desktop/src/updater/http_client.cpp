/*
 * Performs one blocking GET per call on a fresh libcurl easy handle. HttpClient::get turns the
 * request into a header list and handle options and then runs the transfer, during which libcurl
 * hands the body to receive piece by piece. The two share a Transfer on the stack of get, which
 * collects the body and notes whether the size limit was hit. The client itself holds only the CA
 * path and get does not change it, so concurrent calls share no handle or buffer.
 */
#include "updater/http_client.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "tallowin/core/build_info.hpp"
#include "updater/curl_library.hpp"

namespace tallowin::desktop::updater {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A transfer slower than this many bytes per second for the low-speed time is given up.
constexpr long kLowSpeedBytesPerSecond = 16;
constexpr long kLowSpeedTimeSeconds = 60;
constexpr long kMaxRedirects = 5;

// Whatever there is to free was made by the loaded library.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_library()->easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_library()->slist_free_all(list); }
};

// Filled by receive while the transfer runs and read by get afterwards. Both pointers are
// borrowed; they stay valid because the transfer ends before get returns.
struct Transfer {
    CURL* easy = nullptr;
    const HttpRequest* request = nullptr;
    std::vector<std::uint8_t> body;
    bool over_limit = false;
};

bool successful(long status) {
    return status >= 200 && status <= 299;
}

// libcurl's write callback. Returning a number other than the bytes offered makes libcurl abort
// the transfer.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    long status = 0;
    curl_library()->easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // The body of a redirect or an error status is reported as taken but dropped, so the transfer
    // runs on and the caller still learns the final status.
    if (!successful(status)) {
        return bytes;
    }
    // The collected body never exceeds the limit, so this subtraction cannot wrap, whereas adding
    // the sizes could overflow under a very large limit. With a limit of 100 and 90 bytes held, 10
    // more are accepted and 11 stop the transfer.
    if (bytes > transfer.request->max_body_bytes - transfer.body.size()) {
        transfer.over_limit = true;
        return 0;
    }
    const auto* first = reinterpret_cast<const std::uint8_t*>(data);
    transfer.body.insert(transfer.body.end(), first, first + bytes);
    if (transfer.request->on_chunk) {
        transfer.request->on_chunk(std::span<const std::uint8_t>(first, bytes));
    }
    return bytes;
}

// Changes only A to Z and leaves other bytes as they are, so the result does not depend on the
// process's locale.
std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower;
}

}  // namespace

bool has_header(const std::vector<HttpHeader>& headers, std::string_view name) {
    const std::string wanted = lower_ascii(name);
    return std::ranges::any_of(headers, [&wanted](const HttpHeader& header) {
        return lower_ascii(header.name) == wanted;
    });
}

HttpClient::HttpClient(std::optional<std::filesystem::path> ca_file)
    : ca_file_(std::move(ca_file)) {}

UpdaterResult<HttpResponse> HttpClient::get(const HttpRequest& request) const {
    const std::expected<CurlLibrary, std::string>& library = curl_library();
    if (!library) {
        return updater_failure(UpdaterErrorKind::Transport, library.error());
    }
    const CurlLibrary& curl = *library;
    const std::unique_ptr<CURL, EasyDeleter> easy(curl.easy_init());
    if (!easy) {
        return updater_failure(UpdaterErrorKind::Transport, "cannot start an HTTP request");
    }
    std::unique_ptr<curl_slist, HeaderListDeleter> header_list;
    for (const HttpHeader& header : request.headers) {
        const std::string line = fmt::format("{}: {}", header.name, header.value);
        // libcurl copies the line, so it may go at the end of each round. On failure the old list
        // is left intact and header_list still frees it.
        curl_slist* appended = curl.slist_append(header_list.get(), line.c_str());
        if (appended == nullptr) {
            return updater_failure(UpdaterErrorKind::Transport, "out of memory");
        }
        // The returned head is the start of the whole list, and from the second header on it is
        // the node already owned. Without the release, reset would free the list that it is about
        // to hold.
        static_cast<void>(header_list.release());
        header_list.reset(appended);
    }
    Transfer transfer{.easy = easy.get(), .request = &request, .body = {}, .over_limit = false};
    const std::string user_agent = fmt::format("tallowin/{}", core::build_info::kVersion);

    CURL* handle = easy.get();
    curl.easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    // The first option limits the request's own address, the second the addresses that redirects
    // lead to.
    curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps libcurl from using signals for its time-outs, which would disturb a process with
    // several threads.
    curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedTimeSeconds);
    curl.easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(request.total_timeout.count()));
    curl.easy_setopt(handle, CURLOPT_USERAGENT, user_agent.c_str());
    // libcurl keeps this pointer and the one to `transfer` without copying what they point to, so
    // both objects must live until the transfer has ended.
    curl.easy_setopt(handle, CURLOPT_HTTPHEADER, header_list.get());
    curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl.easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    if (ca_file_) {
        curl.easy_setopt(handle, CURLOPT_CAINFO, ca_file_->c_str());
    }

    const CURLcode performed = curl.easy_perform(handle);
    // Comes before the check of `performed`, because stopping in receive also makes libcurl report
    // an error, and its text would not mention the limit.
    if (transfer.over_limit) {
        return updater_failure(
            UpdaterErrorKind::Transport,
            fmt::format("the response is larger than {} bytes", request.max_body_bytes));
    }
    if (performed != CURLE_OK) {
        return updater_failure(UpdaterErrorKind::Transport,
                               fmt::format("request failed: {}", curl.easy_strerror(performed)));
    }
    // CURLE_OK means that a response arrived, not that it was a good one: a 404 gets here too and
    // is returned with its status and an empty body.
    HttpResponse response;
    curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.body);
    return response;
}

}  // namespace tallowin::desktop::updater
