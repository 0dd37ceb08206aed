#include "manifest/asset_server.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace tallowin::desktop::manifest {

namespace {

constexpr std::string_view kPageShell = "/index.html";

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decodes each "%XX" once; a '%' not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view raw) {
    std::string decoded;
    decoded.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
            const int high = hex_value(raw[i + 1]);
            const int low = hex_value(raw[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(raw[i]);
    }
    return decoded;
}

const EmbeddedFile* find_file(std::span<const EmbeddedFile> files, std::string_view path) {
    const auto found = std::ranges::lower_bound(files, path, {}, &EmbeddedFile::path);
    return found != files.end() && found->path == path ? &*found : nullptr;
}

// The file that answers `path`, or nullptr when the table lacks even the page shell. The
// path is only ever a key of the table, so a ".." segment or a NUL byte reaches no file system
// and simply names no file.
const EmbeddedFile* resolve(std::span<const EmbeddedFile> files, std::string path) {
    if (path.ends_with('/')) {
        path.pop_back();
    }
    if (path.empty()) {
        path = "index.html";
    }
    if (!path.starts_with('/')) {
        path.insert(path.begin(), '/');
    }
    for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
        if (const EmbeddedFile* file = find_file(files, candidate)) {
            return file;
        }
    }
    return find_file(files, kPageShell);
}

std::string_view extension_of(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return path.substr(dot);
}

std::string_view content_type_of(std::string_view path) {
    // Module scripts of any other type are refused by the webview.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes = {{
        {".js", "text/javascript"},
        {".css", "text/css"},
        {".html", "text/html"},
        {".svg", "image/svg+xml"},
        {".ico", "image/vnd.microsoft.icon"},
        {".png", "image/png"},
        {".woff2", "font/woff2"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain"},
        {".json", "application/json"},
    }};
    const std::string_view extension = extension_of(path);
    const auto found =
        std::ranges::find(kTypes, extension, &std::pair<std::string_view, std::string_view>::first);
    return found != kTypes.end() ? found->second : "application/octet-stream";
}

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// The bytes of one complete brotli stream, or nothing when it is corrupt, truncated or
// followed by other bytes.
std::optional<std::string> decompress(std::span<const std::uint8_t> stream) {
    const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) {
        return std::nullopt;
    }
    std::string out;
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    std::array<std::uint8_t, 65536> chunk{};
    for (;;) {
        std::size_t available_out = chunk.size();
        std::uint8_t* next_out = chunk.data();
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            return available_in == 0 ? std::optional(std::move(out)) : std::nullopt;
        }
        if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
            return std::nullopt;
        }
    }
}

// Appends the hashes to the sources of the `script-src` directive. `style-src` never gains a
// hash: one would switch off its 'unsafe-inline', which the page's inline styles rely on.
std::string with_script_hashes(std::string_view policy, std::span<const std::string> hashes) {
    constexpr std::string_view kDirective = "script-src ";
    constexpr std::string_view kSeparator = "; ";
    std::string result(policy);
    std::size_t start = 0;
    if (!policy.starts_with(kDirective)) {
        start = policy.find(std::string(kSeparator) + std::string(kDirective));
        if (start == std::string_view::npos) {
            return result;
        }
        start += kSeparator.size();
    }
    std::string sources;
    for (const std::string& hash : hashes) {
        sources += " 'sha256-" + hash + "'";
    }
    result.insert(std::min(policy.find(';', start), policy.size()), sources);
    return result;
}

}  // namespace

AssetResponse serve_asset(const HostingManifest& manifest, std::string_view request_path,
                          std::span<const std::string> script_hashes) {
    const EmbeddedFile* file = resolve(manifest.files, percent_decode(request_path));
    if (file == nullptr) {
        return {404, "text/plain", {}, std::nullopt};
    }
    std::optional<std::string> body = decompress(file->brotli);
    if (!body) {
        return {500, "text/plain", {}, std::nullopt};
    }
    const std::string_view content_type = content_type_of(file->path);
    std::optional<std::string> policy;
    if (content_type == "text/html") {
        policy = with_script_hashes(manifest.content_security_policy, script_hashes);
    }
    return {200, std::string(content_type), std::move(*body), std::move(policy)};
}

}  // namespace tallowin::desktop::manifest
