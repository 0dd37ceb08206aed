#include "platform/linux/secret_service_keychain.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keychain_call.hpp"
#include "platform/linux/gobject_ptr.hpp"

// The keychain against a real Secret Service. The script secret_service_gui_test.sh runs the
// suites on two buses: SecretServiceKeychainTest with gnome-keyring unlocked on the bus, and
// SecretServiceAbsentTest on a bus where nothing provides the Secret Service.
namespace tallowin::desktop::linux_platform {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kService = "app.tallowin.desktop";
constexpr std::string_view kAccount = "session@http://127.0.0.1:8787";

// What another client of the Secret Service finds under the two attributes: secret-tool's
// output, or nothing when it finds no item.
std::optional<std::string> secret_tool_lookup(std::string_view service, std::string_view account) {
    std::vector<std::string> words = {"secret-tool",        "lookup",  "service",
                                      std::string(service), "account", std::string(account)};
    std::vector<gchar*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint wait_status = 0;
    GError* error = nullptr;
    const gboolean spawned = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH,
                                          nullptr, nullptr, &out, nullptr, &wait_status, &error);
    const GCharPtr output(out);
    const GErrorPtr spawn_error(error);
    EXPECT_TRUE(spawned) << (spawn_error ? spawn_error->message : "");
    if (spawned == FALSE || !g_spawn_check_wait_status(wait_status, nullptr)) {
        return std::nullopt;
    }
    return std::string(output.get());
}

// The secret the keychain finds, or nothing; a keychain error fails the test.
std::optional<std::string> lookup(SecretServiceKeychain& keychain, std::string_view service,
                                  std::string_view account) {
    auto answer = keychain.find(service, account);
    EXPECT_TRUE(answer) << (answer ? "" : answer.error().text);
    return answer ? std::move(*answer) : std::nullopt;
}

class SecretServiceKeychainTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const char* account : {"session@http://127.0.0.1:8787", "session@https://other"}) {
            EXPECT_TRUE(keychain.remove(kService, account));
        }
    }

    SecretServiceKeychain keychain;
};

TEST_F(SecretServiceKeychainTest, StoresFindsReplacesAndRemovesTheItem) {
    EXPECT_EQ(lookup(keychain, kService, kAccount), std::nullopt);

    ASSERT_TRUE(keychain.store(kService, kAccount, "first-token"));
    EXPECT_EQ(lookup(keychain, kService, kAccount), "first-token");
    EXPECT_EQ(secret_tool_lookup(kService, kAccount), "first-token");

    ASSERT_TRUE(keychain.store(kService, kAccount, "second-token"));
    SecretServiceKeychain second_client;
    EXPECT_EQ(lookup(second_client, kService, kAccount), "second-token");
    EXPECT_EQ(secret_tool_lookup(kService, kAccount), "second-token");

    ASSERT_TRUE(keychain.remove(kService, kAccount));
    EXPECT_EQ(lookup(keychain, kService, kAccount), std::nullopt);
    EXPECT_EQ(secret_tool_lookup(kService, kAccount), std::nullopt);
    // Removing what is not there is fine.
    EXPECT_TRUE(keychain.remove(kService, kAccount));
}

TEST_F(SecretServiceKeychainTest, ItemsAreKeptPerAccount) {
    ASSERT_TRUE(keychain.store(kService, kAccount, "local-token"));
    ASSERT_TRUE(keychain.store(kService, "session@https://other", "other-token"));

    ASSERT_TRUE(keychain.remove(kService, kAccount));
    EXPECT_EQ(lookup(keychain, kService, kAccount), std::nullopt);
    EXPECT_EQ(lookup(keychain, kService, "session@https://other"), "other-token");
    EXPECT_EQ(lookup(keychain, "another.service", "session@https://other"), std::nullopt);
}

TEST_F(SecretServiceKeychainTest, SecretsComeBackByteForByte) {
    const std::vector<std::string> secrets = {
        std::string("before\0after", 12),
        "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 token",
        std::string(4096, 'x'),
    };
    for (const std::string& secret : secrets) {
        ASSERT_TRUE(keychain.store(kService, kAccount, secret));
        EXPECT_EQ(lookup(keychain, kService, kAccount), secret);
    }
}

// With nothing on the bus to provide the Secret Service, every call answers an error well
// before the shell's deadline.
TEST(SecretServiceAbsentTest, EveryCallAnswersAnErrorInsteadOfHanging) {
    SecretServiceKeychain keychain;
    const std::vector<std::function<KeychainAnswer()>> operations = {
        [&keychain] { return keychain.find(kService, kAccount); },
        [&keychain]() -> KeychainAnswer {
            const auto stored = keychain.store(kService, kAccount, "token");
            if (!stored) {
                return std::unexpected(stored.error());
            }
            return std::nullopt;
        },
        [&keychain]() -> KeychainAnswer {
            const auto removed = keychain.remove(kService, kAccount);
            if (!removed) {
                return std::unexpected(removed.error());
            }
            return std::nullopt;
        },
    };
    KeychainQueue queue;
    for (const auto& operation : operations) {
        const auto answer = queue.call(std::string(kAccount), 10s, operation);
        ASSERT_TRUE(answer) << "the keychain call timed out or crashed";
        ASSERT_FALSE(*answer);
        EXPECT_FALSE(answer->error().text.empty());
    }
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
