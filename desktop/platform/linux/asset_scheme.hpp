#pragma once

#include <webkit2/webkit2.h>

#include "manifest/hosting_manifest.hpp"

// The application's own scheme on a web context: "tallowin-app" pages are answered from the
// embedded files, HTML with the content-security policy as a response header.
namespace tallowin::desktop::linux_platform {

// Registers the scheme on `context` as secure and CORS-enabled and serves it from `manifest`,
// which must outlive the context. Call before the context loads anything.
void register_asset_scheme(WebKitWebContext* context, const manifest::HostingManifest& manifest);

}  // namespace tallowin::desktop::linux_platform
