#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "command_test_support.hpp"
#include "updater/update_checker.hpp"
#include "updater_test_support.hpp"

// A shell on the fake platform, a release server on 127.0.0.1 with its own certificate
// authority, a throwaway signing key, and an installed application directory with the old
// version of a small fake application.
namespace tallowin::desktop::testing {

inline constexpr const char* kRunningVersion = "0.1.7";
inline constexpr const char* kManifestPath = "/tallowin/latest/linux-x86_64.json";

class UpdateServerTest : public CommandTest {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_SIGNING_TOOLS();
        fs::create_directories(root_ / "tallowin" / "latest");
        pki_ = TestPki::create(dir_.path());
        ASSERT_TRUE(pki_);
        keys_ = MinisignKeys::create(dir_.path(), "release");
        ASSERT_TRUE(keys_);
        server_.emplace(pki_.value(), root_, dir_.path() / "requests.jsonl");
        ASSERT_TRUE(server_.value().running());
        write_fake_app(app_dir_, "old", record_);
        write_fake_app(dir_.path() / "new" / "tallowin", "new", record_);
        ASSERT_TRUE(pack_app(dir_.path() / "new", root_ / "tallowin-0.2.0.tar.gz"));
    }

    updater::UpdaterSettings facility() const {
        return updater::UpdaterSettings{
            .current_version = kRunningVersion,
            .target = "linux",
            .arch = "x86_64",
            .ca_file = pki_.value().ca,
        };
    }

    std::string endpoint() const {
        return server_.value().url("/tallowin/latest/{{target}}-{{arch}}.json");
    }

    // Publishes a release manifest for linux-x86_64 naming `archive` (under the server's root)
    // at `url_path`, signed with the test key unless a signature is given.
    void publish(const std::string& version, const std::string& archive = "tallowin-0.2.0.tar.gz",
                 std::optional<std::string> signature = std::nullopt,
                 const std::string& url_path = "") {
        if (!signature) {
            signature = keys_.value().sign(root_ / archive);
            ASSERT_TRUE(signature);
        }
        const nlohmann::json release = {
            {"version", version},
            {"notes", "notes"},
            {"pub_date", "2025-01-01T00:00:00Z"},
            {"platforms",
             {{"linux-x86_64",
               {{"url", server_.value().url(url_path.empty() ? "/" + archive : url_path)},
                {"signature", signature.value()}}}}},
        };
        write_text(root_ / "tallowin" / "latest" / "linux-x86_64.json", release.dump());
    }

    std::optional<AvailableUpdate> kept_update() {
        return shell.pending_update.with(
            [](const std::optional<AvailableUpdate>& kept) { return kept; });
    }

    TempDir dir_;
    fs::path root_ = dir_.path() / "www";
    fs::path app_dir_ = dir_.path() / "lib" / "tallowin";
    fs::path record_ = dir_.path() / "started-with";
    std::optional<TestPki> pki_;
    std::optional<MinisignKeys> keys_;
    std::optional<TestHttpsServer> server_;
};

}  // namespace tallowin::desktop::testing
