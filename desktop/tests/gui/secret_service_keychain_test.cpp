#include "platform/linux/secret_service_keychain.hpp"

#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keychain_call.hpp"
#include "platform/linux/gobject_ptr.hpp"

// The keychain against a real Secret Service. The script secret_service_gui_test.sh runs the
// suites on two buses: SecretServiceKeychainTest and SecretServiceLockedTest with gnome-keyring
// on the bus, and SecretServiceAbsentTest on a bus where nothing provides the Secret Service.
// SecretServiceLockedTest answers the keyring's unlock prompt through the X server as a person
// would, with the tool that TALLOWIN_TYPE_KEYS names and the password in KEYRING_PASSWORD.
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
    argv.reserve(words.size() + 1);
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

constexpr const char* kSecrets = "org.freedesktop.secrets";
constexpr const char* kLoginCollection = "/org/freedesktop/secrets/collection/login";
constexpr const char* kUnlockPrompt = "Unlock Login Keyring";

// A call to the Secret Service on the session bus; its reply, or nothing after a failure the
// test has reported.
GVariant* secrets_call(const char* path, const char* interface, const char* method,
                       GVariant* parameters) {
    GError* error = nullptr;
    const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    GVariant* reply =
        bus ? g_dbus_connection_call_sync(bus.get(), kSecrets, path, interface, method, parameters,
                                          nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error)
            : nullptr;
    const GErrorPtr failure(error);
    EXPECT_NE(reply, nullptr) << method << ": " << (failure ? failure->message : "");
    return reply;
}

// Locks the login collection as the desktop does on its own (a locked screen, a timeout).
void lock_login_collection() {
    GVariant* reply = secrets_call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                                   "Lock", g_variant_new_parsed("([%o],)", kLoginCollection));
    if (reply != nullptr) {
        g_variant_unref(reply);
    }
}

// How many of the items under the test's address are unlocked and locked, as the service
// lists them to any client, without unlocking anything.
struct Listed {
    std::size_t unlocked = 0;
    std::size_t locked = 0;
    bool operator==(const Listed&) const = default;
};

Listed listed_items() {
    GVariantBuilder attributes;
    g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&attributes, "{ss}", "service", std::string(kService).c_str());
    g_variant_builder_add(&attributes, "{ss}", "account", std::string(kAccount).c_str());
    GVariant* reply = secrets_call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                                   "SearchItems", g_variant_new("(a{ss})", &attributes));
    if (reply == nullptr) {
        return {};
    }
    GVariant* unlocked = nullptr;
    GVariant* locked = nullptr;
    g_variant_get(reply, "(@ao@ao)", &unlocked, &locked);
    const Listed counts{g_variant_n_children(unlocked), g_variant_n_children(locked)};
    g_variant_unref(unlocked);
    g_variant_unref(locked);
    g_variant_unref(reply);
    return counts;
}

std::string environment(const char* name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the suites set variables only between tests.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// What the person does with the keyring's unlock prompt.
enum class Prompt { Dismissed, Answered };

// Waits in the background for the unlock prompt and dismisses or answers it; `finish` waits
// for that and tells whether the prompt appeared.
class PromptAnswer {
  public:
    explicit PromptAnswer(Prompt prompt) {
        const std::string password = environment("KEYRING_PASSWORD");
        std::vector<std::string> words = {environment("TALLOWIN_TYPE_KEYS"), kUnlockPrompt, "20",
                                          "move:20,20"};
        if (prompt == Prompt::Answered) {
            words.push_back("text:" + password);
            words.emplace_back("key:Return");
        } else {
            words.emplace_back("key:Escape");
        }
        std::vector<gchar*> argv;
        argv.reserve(words.size() + 1);
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        GError* error = nullptr;
        spawned_ = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                 nullptr, &pid_, &error) != FALSE;
        const GErrorPtr failure(error);
        EXPECT_TRUE(spawned_) << (failure ? failure->message : "");
    }

    bool finish() {
        if (!spawned_) {
            return false;
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        g_spawn_close_pid(pid_);
        spawned_ = false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    ~PromptAnswer() { finish(); }
    PromptAnswer(const PromptAnswer&) = delete;
    PromptAnswer& operator=(const PromptAnswer&) = delete;

  private:
    bool spawned_ = false;
    GPid pid_ = 0;
};

// The login collection is locked under the keychain's item. The service's own calls skip a
// locked item without a word (a removal that removes nothing, a read that finds nothing): the
// keychain asks the service to unlock it, which prompts the person, and reports what came of
// that. A locked session is never taken for a missing one.
class SecretServiceLockedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(environment("TALLOWIN_TYPE_KEYS").empty());
        unlock();
        ASSERT_TRUE(keychain.store(kService, kAccount, "locked-token"));
        lock_login_collection();
        ASSERT_EQ(listed_items(), (Listed{0, 1}));
    }

    void TearDown() override {
        unlock();
        EXPECT_TRUE(keychain.remove(kService, kAccount));
    }

    // Locks the login collection and unlocks it again through its prompt, answered.
    static void unlock() {
        lock_login_collection();
        PromptAnswer answer(Prompt::Answered);
        GError* error = nullptr;
        const GObjectPtr<SecretService> service(
            secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
        const GObjectPtr<SecretCollection> collection(
            service ? secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                       SECRET_COLLECTION_NONE, nullptr, &error)
                    : nullptr);
        if (collection) {
            GList* objects = g_list_append(nullptr, collection.get());
            secret_service_unlock_sync(service.get(), objects, nullptr, nullptr, &error);
            g_list_free(objects);
        }
        const GErrorPtr failure(error);
        EXPECT_FALSE(failure) << (failure ? failure->message : "");
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
    }

    SecretServiceKeychain keychain;
};

TEST_F(SecretServiceLockedTest, AReadAsksToUnlockAndADismissedPromptIsAnErrorNotNoSession) {
    {
        PromptAnswer answer(Prompt::Dismissed);
        const auto found = keychain.find(kService, kAccount);
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
        ASSERT_FALSE(found) << "a locked session read as " << (found && *found ? **found : "none");
        EXPECT_EQ(found.error().text, "the keychain item is locked");
        EXPECT_EQ(listed_items(), (Listed{0, 1}));
    }
    PromptAnswer answer(Prompt::Answered);
    EXPECT_EQ(lookup(keychain, kService, kAccount), "locked-token");
    EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
}

TEST_F(SecretServiceLockedTest, ARemovalAsksToUnlockAndADismissedPromptIsAFailure) {
    {
        PromptAnswer answer(Prompt::Dismissed);
        const auto removed = keychain.remove(kService, kAccount);
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
        ASSERT_FALSE(removed) << "a removal that removed nothing was reported done";
        EXPECT_EQ(removed.error().text, "the keychain item is locked");
        EXPECT_EQ(listed_items(), (Listed{0, 1}));
    }
    PromptAnswer answer(Prompt::Answered);
    EXPECT_TRUE(keychain.remove(kService, kAccount));
    EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
    EXPECT_EQ(listed_items(), (Listed{0, 0}));
}

TEST_F(SecretServiceLockedTest, AStoreAsksToUnlockAndADismissedPromptIsAFailure) {
    {
        PromptAnswer answer(Prompt::Dismissed);
        const auto stored = keychain.store(kService, kAccount, "newer-token");
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
        EXPECT_FALSE(stored);
        EXPECT_EQ(listed_items(), (Listed{0, 1}));
    }
    PromptAnswer answer(Prompt::Answered);
    EXPECT_TRUE(keychain.store(kService, kAccount, "newer-token"));
    EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
    EXPECT_EQ(lookup(keychain, kService, kAccount), "newer-token");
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
