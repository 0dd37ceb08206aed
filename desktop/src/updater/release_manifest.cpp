/*
 * Reads the manifest's JSON and picks out the parts for one platform key. The version, notes and
 * date come from the top level, while the url and signature come from the platform's entry, or
 * from the top level when there is no "platforms". The first required part that is missing decides
 * the error text.
 */
#include "updater/release_manifest.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace tallowin::desktop::updater {

namespace {

using nlohmann::json;

// A missing field, a null and a value of another type all count as absent, so "version": 2 is
// reported as no version.
std::optional<std::string> text_field(const json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::unexpected<UpdaterError> manifest_failure(std::string text) {
    return updater_failure(UpdaterErrorKind::Manifest, std::move(text));
}

}  // namespace

UpdaterResult<ReleaseManifest> parse_release_manifest(std::string_view text,
                                                      std::string_view platform_key) {
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception.
    const json manifest = json::parse(text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        return manifest_failure("the release manifest is not a JSON object");
    }
    std::optional<std::string> version = text_field(manifest, "version");
    if (!version) {
        return manifest_failure("the release manifest has no version");
    }
    const json* entry = &manifest;
    if (const auto platforms = manifest.find("platforms"); platforms != manifest.end()) {
        // find gives end() on a value that is not an object, so "platforms": null ends in the same
        // error as a missing key. There is no way back to a top-level url once "platforms" exists.
        const auto found = platforms->find(platform_key);
        if (found == platforms->end() || !found->is_object()) {
            return manifest_failure(
                fmt::format("the release manifest has no entry for {}", platform_key));
        }
        entry = &*found;
    }
    std::optional<std::string> url = text_field(*entry, "url");
    if (!url) {
        return manifest_failure(
            fmt::format("the release manifest has no url for {}", platform_key));
    }
    std::optional<std::string> signature = text_field(*entry, "signature");
    if (!signature) {
        return manifest_failure(
            fmt::format("the release manifest has no signature for {}", platform_key));
    }
    return ReleaseManifest{
        .version = std::move(*version),
        .notes = text_field(manifest, "notes"),
        .pub_date = text_field(manifest, "pub_date"),
        .url = std::move(*url),
        .signature = std::move(*signature),
    };
}

}  // namespace tallowin::desktop::updater
