/*
 * Checks the parsing and verification of minisign keys and signatures against what the real
 * minisign tool writes. The fixture signs a small archive with a throwaway key, and `verify()`
 * passes key and signature through their parsers before comparing them with the archive's
 * BLAKE2b-512 hash. Keys and signatures travel as base64 of a whole minisign file, whose key and
 * signature lines are base64 themselves, so `flip_in_line()` damages the inner text and the tests
 * encode the result again. The last test parses the key built into the application.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>
#include <sstream>
#include <string>

#include "manifest/hosting_manifest.hpp"
#include "updater/minisign.hpp"
#include "updater_test_support.hpp"

namespace tallowin::desktop::updater {
namespace {

namespace fs = std::filesystem;
using testing::base64;
using testing::read_text;

class MinisignTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The macro returns from `SetUp()` itself, and the test body is then not run, so no test
        // meets an empty `keys_`.
        SKIP_WITHOUT_SIGNING_TOOLS();
        keys_ = testing::MinisignKeys::create(dir_.path(), "release");
        ASSERT_TRUE(keys_);
        archive_ = dir_.path() / "tallowin.tar.gz";
        testing::write_text(archive_, "the archive's bytes");
    }

    std::vector<std::uint8_t> archive_bytes() const { return testing::read_bytes(archive_); }

    // The signature file's text, as minisign wrote it for the archive.
    std::string signature_file(bool legacy = false) const {
        // Signing writes the `.minisig` file beside the archive. The returned base64 only shows
        // success; the plain text is read back so that tests can alter single lines.
        const std::optional<std::string> signed_base64 = keys_.value().sign(archive_, legacy);
        EXPECT_TRUE(signed_base64);
        return read_text(archive_.string() + ".minisig");
    }

    UpdaterResult<> verify(std::string_view pubkey, std::string_view signature,
                           const std::vector<std::uint8_t>& bytes) const {
        // Each stage returns its own error and ends the work, so the text a test sees tells which
        // stage refused.
        const auto key = parse_minisign_public_key(pubkey);
        if (!key) {
            return std::unexpected(key.error());
        }
        const auto parsed = parse_minisign_signature(signature);
        if (!parsed) {
            return std::unexpected(parsed.error());
        }
        // Hashes the bytes handed in, not the file, so a test can pass a changed archive with an
        // untouched signature.
        return verify_minisign(*key, *parsed, blake2b_512(bytes));
    }

    // Declared before the paths that lie in it; it removes the keys, archive and signatures with
    // the fixture.
    testing::TempDir dir_;
    std::optional<testing::MinisignKeys> keys_;
    fs::path archive_;
};

// Each line of the signature file, decoded where it is base64, with one byte changed.
std::string flip_in_line(const std::string& file, std::size_t line_index, std::size_t byte) {
    std::vector<std::string> lines;
    std::stringstream in(file);
    // Lines count from 0: untrusted comment, signature, trusted comment, global signature.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::string& line = lines.at(line_index);
    if (line_index == 2) {
        // The trusted comment is plain text, so its last character is swapped and `byte` is not
        // used. The choice of two letters guarantees a change.
        line.back() = line.back() == 'x' ? 'y' : 'x';
    } else {
        // Decode, flip, encode again, so that the line stays valid base64.
        std::vector<std::uint8_t> raw(128);
        std::size_t size = 0;
        // With no end pointer given, decoding fails unless the whole line is base64. `size` then
        // keeps the unused rest of the buffer out of the new line.
        EXPECT_EQ(sodium_base642bin(raw.data(), raw.size(), line.data(), line.size(), nullptr,
                                    &size, nullptr, sodium_base64_VARIANT_ORIGINAL),
                  0);
        raw.at(byte) ^= 0x01;
        line = base64(std::string_view(reinterpret_cast<const char*>(raw.data()), size));
    }
    std::string out;
    for (const std::string& each : lines) {
        out += each + "\n";
    }
    return out;
}

TEST_F(MinisignTest, APrehashedSignatureOfTheKeyVerifies) {
    EXPECT_TRUE(verify(keys_.value().pubkey(), base64(signature_file()), archive_bytes()));
}

TEST_F(MinisignTest, AnyChangedByteIsRefused) {
    const std::string file = signature_file();
    std::vector<std::uint8_t> changed_archive = archive_bytes();
    changed_archive[3] ^= 0x20;
    struct Case {
        const char* name;
        std::string signature;
        std::vector<std::uint8_t> archive;
        const char* error;
    };
    // The decoded signature line holds 2 bytes of algorithm, 8 of key id and 64 of signature, so
    // bytes 1, 4 and 20 each hit a different field. Flipping byte 1 turns "ED" into "EE", which is
    // neither known algorithm. The global signature covers the signature and the trusted comment,
    // yet a changed signature is reported as an archive mismatch, so that check has to come first.
    const Case cases[] = {
        {"archive", file, changed_archive, "the signature does not match the archive"},
        {"signature", flip_in_line(file, 1, 20), archive_bytes(),
         "the signature does not match the archive"},
        {"trusted comment", flip_in_line(file, 2, 0), archive_bytes(),
         "the trusted comment's signature does not verify"},
        {"global signature", flip_in_line(file, 3, 5), archive_bytes(),
         "the trusted comment's signature does not verify"},
        {"key id", flip_in_line(file, 1, 4), archive_bytes(),
         "the signature was made with another key"},
        {"algorithm", flip_in_line(file, 1, 1), archive_bytes(),
         "the signature's algorithm is unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdaterResult<> verified =
            verify(keys_.value().pubkey(), base64(c.signature), c.archive);
        // Must stop the test here: `error()` may not be called on a result that holds a value.
        ASSERT_FALSE(verified);
        EXPECT_EQ(verified.error().kind, UpdaterErrorKind::Signature);
        EXPECT_EQ(verified.error().text, c.error);
    }
}

TEST_F(MinisignTest, ASignatureOfAnotherKeyIsRefused) {
    const auto other = testing::MinisignKeys::create(dir_.path(), "other");
    ASSERT_TRUE(other);
    // Archive and signature are both intact; only the key id differs, and it is reported ahead of
    // any signature mismatch.
    const UpdaterResult<> verified =
        verify(other.value().pubkey(), base64(signature_file()), archive_bytes());
    ASSERT_FALSE(verified);
    EXPECT_EQ(verified.error().text, "the signature was made with another key");
}

TEST_F(MinisignTest, ALegacySignatureIsRefusedEvenThoughItWouldVerify) {
    // The key and the archive are the right ones, so the legacy form is the only ground for
    // refusal.
    const UpdaterResult<> verified =
        verify(keys_.value().pubkey(), base64(signature_file(/*legacy=*/true)), archive_bytes());
    ASSERT_FALSE(verified);
    EXPECT_EQ(verified.error().text, "legacy signatures (not prehashed) are not accepted");
}

TEST_F(MinisignTest, MalformedKeysAndSignaturesAreRefusedWithoutReadingPastThem) {
    const std::string file = signature_file();
    const std::string key_file = read_text(keys_.value().pub);
    // Valid base64 for 3750 bytes, far more than the 74 of a signature line, so the length has to
    // be checked and not just the encoding.
    const std::string long_line(5000, 'A');
    // Among these are missing lines, a line too short for its fields, a cut global signature, a
    // surplus line and a key file given as a signature.
    const std::string signature_cases[] = {
        "",
        "not base64 at all!",
        base64("untrusted comment: x\n"),
        base64("untrusted comment: x\nRUQ=\ntrusted comment: t\nAAAA\n"),
        base64(file.substr(0, file.size() - 10)),
        base64(file + "extra line\n"),
        base64("untrusted comment: x\n" + long_line + "\n"),
        base64(key_file),
    };
    for (const std::string& signature : signature_cases) {
        // Shortened so that the case with the long line does not flood the output.
        SCOPED_TRACE(signature.substr(0, 60));
        const auto parsed = parse_minisign_signature(signature);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().kind, UpdaterErrorKind::Signature);
    }
    // The last case cuts the outer base64 at 40 characters, ten whole groups: it still decodes,
    // but to 30 bytes that end before the key line.
    const std::string key_cases[] = {
        "",           base64("untrusted comment: x\n"), base64("untrusted comment: x\nRWQ=\n"),
        base64(file), base64(key_file).substr(0, 40),
    };
    for (const std::string& key : key_cases) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(parse_minisign_public_key(key));
    }
}

}  // namespace
}  // namespace tallowin::desktop::updater

namespace tallowin::desktop::updater {
namespace {

// Uses no fixture, so it also runs where the signing tools are not installed.
TEST(BuiltInUpdaterKey, IsAMinisignPublicKey) {
    const auto manifest = manifest::build_hosting_manifest(std::nullopt);
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(parse_minisign_public_key(manifest->services.updater.pubkey));
}

}  // namespace
}  // namespace tallowin::desktop::updater
