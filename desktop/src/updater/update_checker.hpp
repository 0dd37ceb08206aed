#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state.hpp"
#include "updater/endpoint.hpp"
#include "updater/http_client.hpp"
#include "updater/updater_error.hpp"

// The updater facility's check: fetches the release manifest from the endpoint with the
// platform's names filled in and offers its release when the version comparator says so.
// A checker is prepared step by step through its builder, as the update check does for every
// check. Blocking; safe on any thread.
namespace tallowin::desktop::updater {

// What the facility knows of the running application and how it reaches the network.
struct UpdaterSettings {
    std::string current_version;
    // "{{target}}" and "{{arch}}" of the endpoint; the manifest's platform key is
    // "{target}-{arch}".
    std::string target;
    std::string arch;
    // Replaces the system's trust store when given.
    std::optional<std::filesystem::path> ca_file;
};

// The build's own settings: its version and platform names, the system's trust store.
UpdaterSettings built_in_updater_settings();

// True when the remote release shall be offered to the running version.
using VersionComparator =
    std::function<bool(std::string_view running_version, std::string_view remote_version)>;

class UpdateChecker {
  public:
    // The release on offer, nothing when the comparator declines it, or the failure: Transport
    // for the HTTP client, Network for a status outside 200..299 (the text ends with the
    // status), Manifest for a manifest without what the check needs.
    UpdaterResult<std::optional<AvailableUpdate>> check() const;

  private:
    friend class UpdateCheckerBuilder;
    UpdateChecker(UpdaterSettings settings, VersionComparator comparator,
                  std::vector<Endpoint> endpoints);

    UpdaterResult<std::optional<AvailableUpdate>> check_endpoint(const Endpoint& endpoint) const;

    UpdaterSettings settings_;
    VersionComparator comparator_;
    std::vector<Endpoint> endpoints_;
    HttpClient http_;
};

class UpdateCheckerBuilder {
  public:
    explicit UpdateCheckerBuilder(UpdaterSettings settings);

    UpdateCheckerBuilder& version_comparator(VersionComparator comparator);
    // Fails with the kind Endpoint for an address that is not https.
    UpdaterResult<> endpoints(std::vector<Endpoint> endpoints);
    UpdateCheckerBuilder& pubkey(std::string pubkey);
    // Fails with the kind Builder without an endpoint, a comparator or a well-formed public key.
    UpdaterResult<UpdateChecker> build() const;

  private:
    UpdaterSettings settings_;
    VersionComparator comparator_;
    std::vector<Endpoint> endpoints_;
    std::string pubkey_;
};

}  // namespace tallowin::desktop::updater
