/*
 * Carries an update from its address into the application directory in one blocking call: take the
 * install lock, fetch the archive into memory, check its signature, unpack and swap it in. A
 * failing step returns its error at once, so install_archive runs only on bytes whose signature
 * verified. The lock object spans all these steps, and a success extends it to the end of the
 * process.
 */
#include "updater/release_installer.hpp"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "updater/endpoint.hpp"
#include "updater/install_lock.hpp"
#include "updater/minisign.hpp"

namespace tallowin::desktop::updater {

namespace {

// The archive is held in memory until it is verified and unpacked.
constexpr std::size_t kMaxArchiveBytes = std::size_t{1} << 30;

// Both texts are parsed before the archive is hashed, so a malformed key or signature fails
// without that cost. The signature is checked over the archive's BLAKE2b-512 digest, minisign's
// prehashed form, not over the raw bytes.
UpdaterResult<> verify_archive(std::string_view pubkey, std::string_view signature_text,
                               std::span<const std::uint8_t> archive) {
    const UpdaterResult<MinisignPublicKey> key = parse_minisign_public_key(pubkey);
    if (!key) {
        return std::unexpected(key.error());
    }
    const UpdaterResult<MinisignSignature> signature = parse_minisign_signature(signature_text);
    if (!signature) {
        return std::unexpected(signature.error());
    }
    return verify_minisign(*key, *signature, blake2b_512(archive));
}

}  // namespace

ReleaseInstaller::ReleaseInstaller(ReleaseInstallerSettings settings)
    : settings_(std::move(settings)), http_(settings_.ca_file) {}

UpdaterResult<std::vector<std::uint8_t>> ReleaseInstaller::download(
    const AvailableUpdate& update,
    const std::function<void(std::span<const std::uint8_t>)>& on_chunk) const {
    // This address comes from the manifest, so the https check on the builder's endpoints has not
    // covered it. An address whose scheme cannot be read fails the same way as a plain http one.
    const UpdaterResult<std::string> scheme = url_scheme(update.download_url);
    if (!scheme || *scheme != "https") {
        return updater_failure(UpdaterErrorKind::Transport,
                               "the download address is not an https address");
    }
    std::vector<HttpHeader> headers;
    headers.reserve(update.headers.size() + 1);
    for (const auto& [name, value] : update.headers) {
        headers.push_back({name, value});
    }
    if (!has_header(headers, "Accept")) {
        headers.push_back({"Accept", "application/octet-stream"});
    }
    UpdaterResult<HttpResponse> response = http_.get(HttpRequest{
        .url = update.download_url,
        .headers = std::move(headers),
        .max_body_bytes = kMaxArchiveBytes,
        .total_timeout = std::chrono::seconds(0),
        .on_chunk = on_chunk,
    });
    if (!response) {
        return std::unexpected(response.error());
    }
    if (response->status < 200 || response->status > 299) {
        return updater_failure(
            UpdaterErrorKind::Network,
            fmt::format("Download request failed with status: {}", response->status));
    }
    // The move matters: returning the member by name would copy the whole archive, up to 1 GiB.
    return std::move(response->body);
}

UpdaterResult<> ReleaseInstaller::download_and_install(
    const AvailableUpdate& update,
    const std::function<void(std::span<const std::uint8_t>)>& on_chunk,
    const std::function<void()>& on_download_finished) const {
    // Taken before the download, so a second installation fails before it fetches anything.
    UpdaterResult<InstallLock> lock = InstallLock::take(settings_.app_dir);
    if (!lock) {
        return std::unexpected(lock.error());
    }
    const UpdaterResult<std::vector<std::uint8_t>> archive = download(update, on_chunk);
    if (!archive) {
        return std::unexpected(archive.error());
    }
    // Runs before verification, so a signature or install failure can still follow it, and
    // whatever the caller began here must be reversible. It must hold a function, since calling an
    // empty std::function throws.
    on_download_finished();
    if (UpdaterResult<> verified = verify_archive(settings_.pubkey, update.signature, *archive);
        !verified) {
        return verified;
    }
    UpdaterResult<> installed = install_archive(*archive, settings_.app_dir, settings_.machine,
                                                *settings_.swap_gate, settings_.rename);
    if (installed) {
        // The restart into the installed version follows; nothing may install before it.
        std::move(*lock).hold_until_process_end();
    }
    return installed;
}

}  // namespace tallowin::desktop::updater
