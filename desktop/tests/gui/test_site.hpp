#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "manifest/hosting_manifest.hpp"

// A hosting manifest for tests: the built one, with the test's own pages as the embedded files
// and the test's own content-security policy. Keeps the compressed files it points to, so it
// must outlive every application built on it.
namespace tallowin::desktop::linux_platform::testing {

class TestSite {
  public:
    // `pages` maps each path ("/index.html" among them) to its content.
    TestSite(const std::map<std::string, std::string>& pages, std::string policy) {
        auto built = manifest::build_hosting_manifest(std::nullopt);
        if (built) {
            manifest_ = std::move(*built);
        }
        for (const auto& [path, content] : pages) {
            streams_[path] = compress(content);
        }
        for (const auto& [path, stream] : streams_) {
            files_.push_back({path, stream});
        }
        manifest_.files = files_;
        manifest_.content_security_policy = std::move(policy);
    }
    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    const manifest::HostingManifest& manifest() const { return manifest_; }
    manifest::HostingManifest& manifest() { return manifest_; }

  private:
    static std::vector<std::uint8_t> compress(const std::string& text) {
        std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
        std::size_t size = out.size();
        BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                              text.size(), reinterpret_cast<const std::uint8_t*>(text.data()),
                              &size, out.data());
        out.resize(size);
        return out;
    }

    manifest::HostingManifest manifest_;
    std::map<std::string, std::vector<std::uint8_t>> streams_;
    std::vector<manifest::EmbeddedFile> files_;
};

}  // namespace tallowin::desktop::linux_platform::testing
