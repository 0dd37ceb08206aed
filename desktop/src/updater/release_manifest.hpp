#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "updater/updater_error.hpp"

// The release manifest the download service publishes: a JSON object with "version", "notes",
// "pub_date" and, under "platforms", one entry per "{target}-{arch}" with the archive's "url"
// and "signature". A manifest without "platforms" carries "url" and "signature" itself.
// Pure functions.
namespace tallowin::desktop::updater {

// The manifest's parts for one platform.
struct ReleaseManifest {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date;
    std::string url;
    std::string signature;
};

// Fails with the kind Manifest when the text is not a JSON object or lacks the version, the
// platform's entry, its url or its signature.
UpdaterResult<ReleaseManifest> parse_release_manifest(std::string_view json,
                                                      std::string_view platform_key);

}  // namespace tallowin::desktop::updater
