#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "state.hpp"
#include "updater/archive_install.hpp"
#include "updater/elf_identity.hpp"
#include "updater/http_client.hpp"
#include "updater/updater_error.hpp"

// The updater facility's installation: downloads an available update's archive, verifies its
// minisign signature with the built-in public key, and installs it in place of the application
// directory. Blocking; one installation at a time per application directory (install_lock.hpp).
namespace tallowin::desktop::updater {

struct ReleaseInstallerSettings {
    // The base64 text of the minisign public-key file.
    std::string pubkey;
    // The installed application directory: the running executable's, without links.
    std::filesystem::path app_dir;
    // What the running executable is built for; an update's executable must be built for it too.
    ElfIdentity machine;
    // Replaces the system's trust store when given.
    std::optional<std::filesystem::path> ca_file;
    RenameFile rename = rename_file;
    // Closed by the process's end: no swap begins after it, and the end waits for one under way.
    std::shared_ptr<SwapGate> swap_gate = std::make_shared<SwapGate>();
};

class ReleaseInstaller {
  public:
    explicit ReleaseInstaller(ReleaseInstallerSettings settings);

    // GETs the update's download address (https only) with its headers, and Accept
    // "application/octet-stream" unless they carry one; `on_chunk` sees each piece of the
    // body. A status outside 200..299 fails with the kind Network and the text
    // "Download request failed with status: {}". Once the whole archive has arrived,
    // `on_download_finished` runs; then the signature is verified (kind Signature) and only
    // then is the archive unpacked and swapped in (kind Install); once the swap gate is
    // closed, no swap begins (kind Install). While another installation of the same application
    // directory runs, or after one installed its update in this process (whose restart
    // follows), it fails at once (kind Install).
    UpdaterResult<> download_and_install(
        const AvailableUpdate& update,
        const std::function<void(std::span<const std::uint8_t>)>& on_chunk,
        const std::function<void()>& on_download_finished) const;

  private:
    UpdaterResult<std::vector<std::uint8_t>> download(
        const AvailableUpdate& update,
        const std::function<void(std::span<const std::uint8_t>)>& on_chunk) const;

    ReleaseInstallerSettings settings_;
    HttpClient http_;
};

}  // namespace tallowin::desktop::updater
