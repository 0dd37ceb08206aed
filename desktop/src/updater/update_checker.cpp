/*
 * Asks the configured endpoints for a release manifest and turns a release the comparator accepts
 * into an AvailableUpdate. The builder collects the settings and refuses an incomplete set in
 * build, so a checker has at least one endpoint and a comparator. check walks the endpoints, and
 * check_endpoint does the request, the status test, the parsing and the comparison for one of
 * them.
 */
#include "updater/update_checker.hpp"

#include <fmt/format.h>

#include <chrono>
#include <utility>

#include "tallowin/core/build_info.hpp"
#include "updater/minisign.hpp"
#include "updater/release_manifest.hpp"

namespace tallowin::desktop::updater {

namespace {

constexpr std::size_t kMaxManifestBytes = std::size_t{1024} * 1024;
constexpr std::chrono::seconds kManifestTimeout{60};

std::unexpected<UpdaterError> builder_failure(std::string text) {
    return updater_failure(UpdaterErrorKind::Builder, std::move(text));
}

}  // namespace

UpdaterSettings built_in_updater_settings() {
    return UpdaterSettings{
        .current_version = core::build_info::kVersion,
        .target = core::build_info::kUpdateTarget,
        .arch = core::build_info::kUpdateArch,
        .ca_file = std::nullopt,
    };
}

// http_ reads settings_.ca_file, the member, because the parameter has been moved from by then.
// This relies on settings_ being declared before http_.
UpdateChecker::UpdateChecker(UpdaterSettings settings, VersionComparator comparator,
                             std::vector<Endpoint> endpoints)
    : settings_(std::move(settings)),
      comparator_(std::move(comparator)),
      endpoints_(std::move(endpoints)),
      http_(settings_.ca_file) {}

// The endpoints are tried in order; the first that answers decides, else the last failure.
UpdaterResult<std::optional<AvailableUpdate>> UpdateChecker::check() const {
    // Starts as a failure because a default-constructed result would read as success with no
    // update. build refuses an empty list, so the loop replaces this value.
    UpdaterResult<std::optional<AvailableUpdate>> result =
        updater_failure(UpdaterErrorKind::Builder, "no endpoint");
    for (const Endpoint& endpoint : endpoints_) {
        result = check_endpoint(endpoint);
        // Success includes "no update": if the first endpoint answers 404 and the second has a
        // release the comparator declines, the result is nothing on offer and a third is not
        // asked.
        if (result) {
            break;
        }
    }
    return result;
}

UpdaterResult<std::optional<AvailableUpdate>> UpdateChecker::check_endpoint(
    const Endpoint& endpoint) const {
    const UpdaterResult<HttpResponse> response = http_.get(HttpRequest{
        .url = fill_endpoint(endpoint, settings_.target, settings_.arch),
        .headers = {{"Accept", "application/json"}},
        .max_body_bytes = kMaxManifestBytes,
        .total_timeout = kManifestTimeout,
        .on_chunk = {},
    });
    if (!response) {
        return std::unexpected(response.error());
    }
    if (response->status < 200 || response->status > 299) {
        return updater_failure(
            UpdaterErrorKind::Network,
            fmt::format("Release manifest request failed with status: {}", response->status));
    }
    // Only a view of the response's bytes, so the response must outlive the parsing.
    const std::string_view body(reinterpret_cast<const char*>(response->body.data()),
                                response->body.size());
    UpdaterResult<ReleaseManifest> manifest =
        parse_release_manifest(body, fmt::format("{}-{}", settings_.target, settings_.arch));
    if (!manifest) {
        return std::unexpected(manifest.error());
    }
    // The running version goes first and the remote one second; swapping them would reverse the
    // decision. Declining is a success that holds no update, not an error.
    if (!comparator_(settings_.current_version, manifest->version)) {
        return std::nullopt;
    }
    // The manifest's notes and date are not passed on. With no headers here, the download adds its
    // own Accept.
    return AvailableUpdate{
        .version = std::move(manifest->version),
        .download_url = std::move(manifest->url),
        .signature = std::move(manifest->signature),
        .headers = {},
    };
}

UpdateCheckerBuilder::UpdateCheckerBuilder(UpdaterSettings settings)
    : settings_(std::move(settings)) {}

UpdateCheckerBuilder& UpdateCheckerBuilder::version_comparator(VersionComparator comparator) {
    comparator_ = std::move(comparator);
    return *this;
}

UpdaterResult<> UpdateCheckerBuilder::endpoints(std::vector<Endpoint> endpoints) {
    // The whole list is checked before it is stored, so one http address among several https ones
    // leaves the earlier endpoints in place. An empty list passes here and is refused by build.
    for (const Endpoint& endpoint : endpoints) {
        if (endpoint.scheme != "https") {
            return updater_failure(
                UpdaterErrorKind::Endpoint,
                fmt::format("the endpoint {} is not an https address", endpoint.url));
        }
    }
    endpoints_ = std::move(endpoints);
    return {};
}

UpdateCheckerBuilder& UpdateCheckerBuilder::pubkey(std::string pubkey) {
    pubkey_ = std::move(pubkey);
    return *this;
}

UpdaterResult<UpdateChecker> UpdateCheckerBuilder::build() const {
    if (endpoints_.empty()) {
        return builder_failure("no endpoint is set");
    }
    if (!comparator_) {
        return builder_failure("no version comparator is set");
    }
    // Parsed only to reject a bad key before any request is made; the key is not handed to the
    // checker, and the installer verifies with the one in its own settings.
    if (const auto key = parse_minisign_public_key(pubkey_); !key) {
        return builder_failure(fmt::format("the public key is unusable: {}", key.error().text));
    }
    // The members are copied, so the same builder can build again.
    return UpdateChecker(settings_, comparator_, endpoints_);
}

}  // namespace tallowin::desktop::updater
