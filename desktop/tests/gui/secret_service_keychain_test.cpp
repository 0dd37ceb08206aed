#include "platform/linux/secret_service_keychain.hpp"

#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "keychain_call.hpp"
#include "pending_sign_outs.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "secret_store.hpp"
#include "state.hpp"

// The keychain against a real Secret Service. The script secret_service_gui_test.sh runs the
// suites on two buses: SecretServiceKeychainTest and GnomeKeyring/SecretServiceLockedTest with
// gnome-keyring on the bus, and SecretServiceAbsentTest on a bus where nothing provides the
// Secret Service; keepassxc_gui_test.sh runs KeePassXC/SecretServiceLockedTest with KeePassXC
// on the bus. SecretServiceLockedTest answers the service's unlock prompt through the X server
// as a person would, with the tool that TALLOWIN_TYPE_KEYS names and the password in
// SECRET_SERVICE_PASSWORD.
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

// Whether the service's default collection is locked, as the service tells any client.
bool default_collection_locked() {
    GVariant* alias = secrets_call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                                   "ReadAlias", g_variant_new("(s)", "default"));
    if (alias == nullptr) {
        return false;
    }
    const gchar* path = nullptr;
    g_variant_get(alias, "(&o)", &path);
    GVariant* reply =
        secrets_call(path, "org.freedesktop.DBus.Properties", "Get",
                     g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"));
    g_variant_unref(alias);
    if (reply == nullptr) {
        return false;
    }
    GVariant* locked = nullptr;
    g_variant_get(reply, "(v)", &locked);
    const bool answer = g_variant_get_boolean(locked) != FALSE;
    g_variant_unref(locked);
    g_variant_unref(reply);
    return answer;
}

std::string environment(const char* name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the suites set variables only between tests.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// What the person does with the service's unlock prompt.
enum class Prompt { Dismissed, Answered };

// Waits in the background for the unlock prompt, the window titled `title`, and dismisses it or
// answers it with the password in SECRET_SERVICE_PASSWORD once it shows; `finish` waits for
// that and tells whether the prompt appeared.
class PromptAnswer {
  public:
    PromptAnswer(Prompt prompt, const char* title) {
        const std::string password = environment("SECRET_SERVICE_PASSWORD");
        std::vector<std::string> words = {environment("TALLOWIN_TYPE_KEYS"), title, "20",
                                          "move:20,20", "settle"};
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

// A Secret Service whose default collection can be locked under the keychain's item.
struct LockingService {
    const char* name;
    // The title of the window in which the service asks for the collection's password.
    const char* unlock_prompt;
    // What the service lists of the item while its collection is locked.
    Listed listed_while_locked;
};

// gnome-keyring lists a locked collection's items as locked; KeePassXC lists nothing of a
// locked database.
constexpr LockingService kGnomeKeyring{"GnomeKeyring", "Unlock Login Keyring", {0, 1}};
constexpr LockingService kKeePassXc{"KeePassXC", "Unlock Database - KeePassXC", {0, 0}};

void PrintTo(const LockingService& service, std::ostream* out) {
    *out << service.name;
}

// The default collection, for the test's own locking and unlocking; nothing after a failure
// the test has reported.
struct DefaultCollection {
    GObjectPtr<SecretService> service;
    GObjectPtr<SecretCollection> collection;
};

DefaultCollection default_collection() {
    GError* error = nullptr;
    DefaultCollection found;
    found.service.reset(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
    if (found.service) {
        found.collection.reset(
            secret_collection_for_alias_sync(found.service.get(), SECRET_COLLECTION_DEFAULT,
                                             SECRET_COLLECTION_NONE, nullptr, &error));
    }
    const GErrorPtr failure(error);
    EXPECT_TRUE(found.collection) << (failure ? failure->message : "no default collection");
    return found;
}

// Locks the default collection as the desktop does on its own (a locked screen, a timeout).
void lock_default_collection() {
    const DefaultCollection found = default_collection();
    if (!found.collection) {
        return;
    }
    GList objects{.data = found.collection.get(), .next = nullptr, .prev = nullptr};
    GError* error = nullptr;
    secret_service_lock_sync(found.service.get(), &objects, nullptr, nullptr, &error);
    const GErrorPtr failure(error);
    EXPECT_FALSE(failure) << (failure ? failure->message : "");
    EXPECT_TRUE(default_collection_locked());
}

// The default collection is locked under the keychain's item. The service's own calls skip a
// locked item without a word (a removal that removes nothing, a read that finds nothing), and a
// service may not even list it: the keychain asks the service to unlock it, which prompts the
// person, and reports what came of that. A locked session is never taken for a missing one.
class SecretServiceLockedTest : public ::testing::TestWithParam<LockingService> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(environment("TALLOWIN_TYPE_KEYS").empty());
        unlock();
        ASSERT_TRUE(keychain.store(kService, kAccount, "locked-token"));
        lock_default_collection();
        ASSERT_EQ(listed_items(), GetParam().listed_while_locked);
    }

    void TearDown() override {
        unlock();
        EXPECT_TRUE(keychain.remove(kService, kAccount));
    }

    // Locks the default collection and unlocks it again through its prompt, answered.
    void unlock() const {
        lock_default_collection();
        PromptAnswer answer(Prompt::Answered, GetParam().unlock_prompt);
        const DefaultCollection found = default_collection();
        if (found.collection) {
            GList objects{.data = found.collection.get(), .next = nullptr, .prev = nullptr};
            GError* error = nullptr;
            secret_service_unlock_sync(found.service.get(), &objects, nullptr, nullptr, &error);
            const GErrorPtr failure(error);
            EXPECT_FALSE(failure) << (failure ? failure->message : "");
        }
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
        EXPECT_FALSE(default_collection_locked());
    }

    PromptAnswer answer_prompt(Prompt what) const { return {what, GetParam().unlock_prompt}; }

    SecretServiceKeychain keychain;
};

TEST_P(SecretServiceLockedTest, AReadAsksToUnlockAndADismissedPromptIsAnErrorNotNoSession) {
    {
        PromptAnswer answer = answer_prompt(Prompt::Dismissed);
        const auto found = keychain.find(kService, kAccount);
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
        ASSERT_FALSE(found) << "a locked session read as " << (found && *found ? **found : "none");
        EXPECT_EQ(found.error().text, "the keychain item is locked");
        EXPECT_EQ(listed_items(), GetParam().listed_while_locked);
    }
    PromptAnswer answer = answer_prompt(Prompt::Answered);
    EXPECT_EQ(lookup(keychain, kService, kAccount), "locked-token");
    EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
}

TEST_P(SecretServiceLockedTest, ARemovalAsksToUnlockAndADismissedPromptIsAFailure) {
    {
        PromptAnswer answer = answer_prompt(Prompt::Dismissed);
        const auto removed = keychain.remove(kService, kAccount);
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
        ASSERT_FALSE(removed) << "a removal that removed nothing was reported done";
        EXPECT_EQ(removed.error().text, "the keychain item is locked");
        EXPECT_EQ(listed_items(), GetParam().listed_while_locked);
    }
    PromptAnswer answer = answer_prompt(Prompt::Answered);
    EXPECT_TRUE(keychain.remove(kService, kAccount));
    EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
    EXPECT_EQ(listed_items(), (Listed{0, 0}));
}

TEST_P(SecretServiceLockedTest, AStoreAsksToUnlockAndADismissedPromptIsAFailure) {
    {
        PromptAnswer answer = answer_prompt(Prompt::Dismissed);
        const auto stored = keychain.store(kService, kAccount, "newer-token");
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
        EXPECT_FALSE(stored);
        EXPECT_EQ(listed_items(), GetParam().listed_while_locked);
    }
    PromptAnswer answer = answer_prompt(Prompt::Answered);
    EXPECT_TRUE(keychain.store(kService, kAccount, "newer-token"));
    EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
    EXPECT_EQ(lookup(keychain, kService, kAccount), "newer-token");
}

// A directory of its own for the test, removed with it.
class TempDir {
  public:
    TempDir() : path_(GCharPtr(g_dir_make_tmp("tallowin-sign-outs.XXXXXX", nullptr)).get()) {}
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The shell's secret store, its sign-outs recorded in `file`. Its keychain calls are awaited
// longer than the shell's 10 s: the typist may answer a prompt later than that on a busy machine.
std::unique_ptr<SecretStore> store_recording_in(const std::filesystem::path& file) {
    auto store = std::make_unique<SecretStore>();
    store->timeout = 60s;
    store->sign_outs->keep_in(file);
    return store;
}

bool recorded(const std::filesystem::path& file) {
    PendingSignOuts on_disk;
    on_disk.keep_in(file);
    return on_disk.contains(std::string(kAccount));
}

// A sign-out while the collection stays locked fails and is recorded on disk; a start's read of
// the session carries out that sign-out first, which fails again while the collection stays
// locked and removes the item once the person unlocks it. Neither start reads the session.
TEST_P(SecretServiceLockedTest, ASignOutLeftLockedIsCarriedOutByTheStartThatUnlocks) {
    const TempDir dir;
    const std::filesystem::path file = dir.path() / kPendingSignOutsFileName;
    const std::string account(kAccount);
    {
        const auto store = store_recording_in(file);
        PromptAnswer answer = answer_prompt(Prompt::Dismissed);
        QueuedKeychainWrite removal = keychain_delete_task(*store, keychain, account);
        await_keychain_write(*store, removal);
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
        EXPECT_TRUE(store->keychain_down.load())
            << "a sign-out that removed nothing was taken as done";
    }
    ASSERT_TRUE(recorded(file));

    struct Start {
        Prompt prompt;
        bool sign_out_left;
    };
    for (const Start start : {Start{Prompt::Dismissed, true}, Start{Prompt::Answered, false}}) {
        SCOPED_TRACE(start.prompt == Prompt::Answered ? "unlocked" : "left locked");
        const auto store = store_recording_in(file);
        PromptAnswer answer = answer_prompt(start.prompt);
        EXPECT_EQ(keychain_get_task(*store, keychain, account), std::nullopt);
        EXPECT_TRUE(answer.finish()) << "no unlock prompt appeared";
        EXPECT_EQ(store->keychain_down.load(), start.sign_out_left);
        EXPECT_EQ(recorded(file), start.sign_out_left);
    }
    EXPECT_FALSE(default_collection_locked());
    EXPECT_EQ(listed_items(), (Listed{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(GnomeKeyring, SecretServiceLockedTest, ::testing::Values(kGnomeKeyring));
INSTANTIATE_TEST_SUITE_P(KeePassXC, SecretServiceLockedTest, ::testing::Values(kKeePassXc));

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
