#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "updater/updater_error.hpp"

// HTTPS GET requests for the updater, on libcurl: TLS verified against the system's trust
// store (or the given CA file), the proxy from the environment as libcurl reads it, https only,
// redirects followed only to https addresses. Each call blocks; one client may be used from
// several threads at once.
namespace tallowin::desktop::updater {

struct HttpHeader {
    std::string name;
    std::string value;

    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

struct HttpResponse {
    long status = 0;
    // Only the body of a response whose status lies in 200..299 is kept.
    std::vector<std::uint8_t> body;
};

struct HttpRequest {
    std::string url;
    std::vector<HttpHeader> headers;
    // A longer body fails the request.
    std::size_t max_body_bytes = 0;
    // The whole request's time limit; zero for none (the low-speed limit still applies).
    std::chrono::seconds total_timeout{0};
    // Called with each piece of a successful response's body as it arrives.
    std::function<void(std::span<const std::uint8_t>)> on_chunk;
};

class HttpClient {
  public:
    // `ca_file` replaces the system's trust store when given.
    explicit HttpClient(std::optional<std::filesystem::path> ca_file);

    // The response, whatever its status. Failures of the client itself (connection, TLS,
    // time-out, a refused scheme, a body over the limit) have the kind Transport.
    UpdaterResult<HttpResponse> get(const HttpRequest& request) const;

  private:
    std::optional<std::filesystem::path> ca_file_;
};

// Whether the headers hold one named `name`, compared without regard to ASCII case.
bool has_header(const std::vector<HttpHeader>& headers, std::string_view name);

}  // namespace tallowin::desktop::updater
