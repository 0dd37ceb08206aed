#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "manifest/hosting_manifest.hpp"

// Answers the webview's requests on the application's own origin from the embedded file table.
// Pure function of its arguments; safe on any thread.
namespace tallowin::desktop::manifest {

struct AssetResponse {
    int status = 0;
    std::string content_type;
    std::string body;
    // The "Content-Security-Policy" header, sent with HTML only.
    std::optional<std::string> content_security_policy;
};

// `request_path` is the path of the request URL as it appears there: percent-encoded, without
// query or fragment. A path that names no file is answered with "/index.html", so the page's
// router handles client-side routes. `script_hashes` are the base64 sha256 digests of the window
// shell's own scripts; each joins `script-src` of the policy as 'sha256-…'.
AssetResponse serve_asset(const HostingManifest& manifest, std::string_view request_path,
                          std::span<const std::string> script_hashes);

}  // namespace tallowin::desktop::manifest
