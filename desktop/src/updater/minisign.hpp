#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "updater/updater_error.hpp"

// minisign signatures, checked with libsodium. A public key arrives as the base64 text of a
// minisign public-key file (an untrusted comment line, then the key line: base64 of "Ed", the
// 8-byte key id and the 32-byte Ed25519 key). A signature arrives as the base64 text of a
// .minisig file: an untrusted comment line, the signature line (base64 of the 2-byte
// algorithm, the key id and the 64-byte signature), the trusted comment line and the global
// signature line (base64 of the 64-byte signature over the signature and the trusted comment).
// Only prehashed signatures ("ED": Ed25519 over the BLAKE2b-512 hash of the file) are accepted.
// Every part is decoded into fixed-size fields; nothing is trusted before it verifies.
// Failures have the kind Signature. Safe on any thread.
namespace tallowin::desktop::updater {

using KeyId = std::array<std::uint8_t, 8>;
using Blake2b512Digest = std::array<std::uint8_t, 64>;

struct MinisignPublicKey {
    KeyId key_id{};
    std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
    std::array<std::uint8_t, 2> algorithm{};
    KeyId key_id{};
    std::array<std::uint8_t, 64> signature{};
    // The trusted comment's text, without its "trusted comment: " prefix.
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

UpdaterResult<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_file);
UpdaterResult<MinisignSignature> parse_minisign_signature(std::string_view base64_file);

// The algorithm is the prehashed one, the key ids match, the signature verifies over the
// digest and the global signature over the signature followed by the trusted comment.
UpdaterResult<> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                                const Blake2b512Digest& digest);

// The BLAKE2b-512 hash of the bytes, as prehashed minisign signatures sign it.
Blake2b512Digest blake2b_512(std::span<const std::uint8_t> bytes);

}  // namespace tallowin::desktop::updater
