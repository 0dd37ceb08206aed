/*
 * Parses minisign key and signature files that arrive wrapped in base64, and verifies a signature
 * against a BLAKE2b-512 digest. Both parsers undo the outer base64 with decode_file_lines, check
 * the layout with has_lines and decode the base64 inside single lines with decode_exact. They
 * check form only. Whether a signature holds is decided by verify_minisign, which takes the parsed
 * key, the parsed signature and a digest such as blake2b_512 returns.
 */
#include "updater/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

namespace tallowin::desktop::updater {

namespace {

// Far above what minisign writes (its trusted comment is at most about 1 KiB).
constexpr std::size_t kMaxFileBytes = 4096;
// Both prefixes include the space after the colon, so it is not part of the stored comment.
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// The two algorithms differ only in the case of the second letter, so they have to be compared
// byte for byte.
constexpr std::array<std::uint8_t, 2> kLegacyAlgorithm{'E', 'd'};
constexpr std::array<std::uint8_t, 2> kPrehashedAlgorithm{'E', 'D'};

void initialise_sodium() {
    // Thread-safe and idempotent; a failure leaves the verifications failing.
    static const int initialised = sodium_init();
    static_cast<void>(initialised);
}

std::unexpected<UpdaterError> signature_failure(std::string text) {
    return updater_failure(UpdaterErrorKind::Signature, std::move(text));
}

// Decodes standard base64 (line breaks ignored) into at most `capacity` bytes; nothing when
// the text is not base64 or decodes to more.
std::optional<std::size_t> decode_base64(std::string_view text, std::uint8_t* out,
                                         std::size_t capacity) {
    std::size_t written = 0;
    const char* end = nullptr;
    // When it is given an end pointer, libsodium reports success even if it stopped at a character
    // that is not base64. Comparing `end` with the end of the text is what catches trailing
    // rubbish.
    if (sodium_base642bin(out, capacity, text.data(), text.size(), "\r\n", &written, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    return written;
}

// Accepts only a text that decodes to N bytes, and leaves `out` untouched otherwise. The spare
// byte in the buffer tells too long from exact: for N = 42, a text of 43 bytes decodes but has the
// wrong length, and one of 44 does not fit and fails to decode.
template <std::size_t N>
bool decode_exact(std::string_view text, std::array<std::uint8_t, N>& out) {
    std::array<std::uint8_t, N + 1> buffer{};
    const std::optional<std::size_t> written = decode_base64(text, buffer.data(), buffer.size());
    // An empty optional also compares unequal to N, so a failed decoding is refused here too.
    if (written != N) {
        return false;
    }
    std::memcpy(out.data(), buffer.data(), N);
    return true;
}

// The decoded file's lines, without line ends; nothing when it is not base64 or too long.
std::optional<std::vector<std::string>> decode_file_lines(std::string_view base64_file) {
    std::vector<std::uint8_t> bytes(kMaxFileBytes);
    const std::optional<std::size_t> written =
        decode_base64(base64_file, bytes.data(), bytes.size());
    if (!written) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), *written);
    // A line feed at the very end adds no further line: "a\r\nb\n" gives "a" and "b", while
    // "a\n\n" gives "a" and an empty line. A last line without a line feed is taken whole, since
    // substr cuts a length of npos down to what is left.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines;
}

// The expected lines are there, and nothing but empty lines after them.
bool has_lines(const std::vector<std::string>& lines, std::size_t expected) {
    if (lines.size() < expected) {
        return false;
    }
    for (std::size_t i = expected; i < lines.size(); ++i) {
        if (!lines[i].empty()) {
            return false;
        }
    }
    return true;
}

}  // namespace

UpdaterResult<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_file) {
    const std::optional<std::vector<std::string>> lines = decode_file_lines(base64_file);
    if (!lines || !has_lines(*lines, 2) || !(*lines)[0].starts_with(kUntrustedPrefix)) {
        return signature_failure("the public key is not a minisign public-key file");
    }
    // 2 bytes of algorithm, 8 of key id and 32 of key make 42, so the id starts at offset 2 and
    // the key at 10.
    std::array<std::uint8_t, 42> raw{};
    // The key line says "Ed" even for a key that makes prehashed signatures; "ED" occurs in
    // signature lines only.
    if (!decode_exact((*lines)[1], raw) || raw[0] != 'E' || raw[1] != 'd') {
        return signature_failure("the public key's key line is malformed");
    }
    MinisignPublicKey key;
    std::memcpy(key.key_id.data(), raw.data() + 2, key.key_id.size());
    std::memcpy(key.key.data(), raw.data() + 10, key.key.size());
    return key;
}

UpdaterResult<MinisignSignature> parse_minisign_signature(std::string_view base64_file) {
    const std::optional<std::vector<std::string>> lines = decode_file_lines(base64_file);
    if (!lines || !has_lines(*lines, 4) || !(*lines)[0].starts_with(kUntrustedPrefix) ||
        !(*lines)[2].starts_with(kTrustedPrefix)) {
        return signature_failure("the signature is not a minisign signature file");
    }
    // 2 bytes of algorithm, 8 of key id and 64 of signature make 74. The algorithm is copied here
    // without a check, and verify_minisign decides whether it is accepted.
    std::array<std::uint8_t, 74> raw{};
    if (!decode_exact((*lines)[1], raw)) {
        return signature_failure("the signature line is malformed");
    }
    MinisignSignature signature;
    std::memcpy(signature.algorithm.data(), raw.data(), signature.algorithm.size());
    std::memcpy(signature.key_id.data(), raw.data() + 2, signature.key_id.size());
    std::memcpy(signature.signature.data(), raw.data() + 10, signature.signature.size());
    // The prefix was checked above, so this offset lies within the line. The prefix has to go
    // because the global signature covers only the text behind it.
    signature.trusted_comment = (*lines)[2].substr(kTrustedPrefix.size());
    if (!decode_exact((*lines)[3], signature.global_signature)) {
        return signature_failure("the global signature line is malformed");
    }
    return signature;
}

UpdaterResult<> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                                const Blake2b512Digest& digest) {
    initialise_sodium();
    if (signature.algorithm == kLegacyAlgorithm) {
        return signature_failure("legacy signatures (not prehashed) are not accepted");
    }
    if (signature.algorithm != kPrehashedAlgorithm) {
        return signature_failure("the signature's algorithm is unknown");
    }
    // The id only says which key was meant and gives a clearer error than a failed verification
    // would. The proof lies in the two signature checks that follow.
    if (signature.key_id != key.key_id) {
        return signature_failure("the signature was made with another key");
    }
    // The signed message is the 64-byte digest itself, so the result says something about an
    // archive only if the digest was computed from that archive's bytes.
    if (crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                    key.key.data()) != 0) {
        return signature_failure("the signature does not match the archive");
    }
    // The global signature ties the comment to this one signature. Its message is the 64 signature
    // bytes followed directly by the comment, so a comment of 20 bytes gives 84. Without this
    // check an altered comment would go unnoticed, as the first signature does not cover it.
    std::vector<std::uint8_t> global_message(signature.signature.begin(),
                                             signature.signature.end());
    global_message.insert(global_message.end(), signature.trusted_comment.begin(),
                          signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), global_message.data(),
                                    global_message.size(), key.key.data()) != 0) {
        return signature_failure("the trusted comment's signature does not verify");
    }
    return {};
}

Blake2b512Digest blake2b_512(std::span<const std::uint8_t> bytes) {
    initialise_sodium();
    Blake2b512Digest digest{};
    // Hashes without a key. The output length is itself an input of BLAKE2b, so a shorter digest
    // is not the beginning of this one and cannot stand in for it.
    crypto_generichash(digest.data(), digest.size(), bytes.data(), bytes.size(), nullptr, 0);
    return digest;
}

}  // namespace tallowin::desktop::updater
