#include "secret_store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <expected>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crash_test_support.hpp"
#include "exits.hpp"
#include "platform/fake/fake_keychain.hpp"
#include "secret_commands.hpp"
#include "shell_test_support.hpp"

namespace tallowin::desktop {
namespace {

using fake::FakeKeychain;
using Mode = FakeKeychain::Mode;
using namespace std::chrono_literals;

constexpr std::string_view kNotice = "keychain unavailable: session kept in memory for this run";
constexpr std::string_view kService = "app.tallowin.desktop";
constexpr std::string_view kAccount = "session@https://chat.example";
// Long enough for a keychain thread to answer on a loaded machine, short enough to wait out.
constexpr std::chrono::milliseconds kShortTimeout{150};

using GetReply = std::expected<std::optional<std::string>, std::string>;

GetReply found(std::string secret) {
    return GetReply(std::in_place, std::move(secret));
}
const GetReply kNothing(std::in_place, std::nullopt);

// A Shell on the fake platform with the three secret commands at hand.
class SecretBench {
  public:
    // Starts a command and waits for its one answer.
    template <typename T, typename Start>
    static std::expected<T, std::string> answer_of(Start start) {
        auto answered = std::make_shared<std::promise<std::expected<T, std::string>>>();
        std::future<std::expected<T, std::string>> reply = answered->get_future();
        start(SecretAnswer<T>([answered](std::expected<T, std::string> result) {
            answered->set_value(std::move(result));
        }));
        return reply.get();
    }

    explicit SecretBench(std::string_view server = testing::kTestServer)
        : shell(core::parse_server_config(server), std::chrono::steady_clock::now) {}

    std::expected<std::optional<std::string>, std::string> get_secret() {
        return answer_of<std::optional<std::string>>(
            [this](auto answer) { secret_get(shell, app, log, runtime, std::move(answer)); });
    }
    std::expected<void, std::string> set_secret(std::string value) {
        return answer_of<void>([this, &value](auto answer) {
            secret_set(shell, app, log, runtime, std::move(value), std::move(answer));
        });
    }
    std::expected<void, std::string> delete_secret() {
        return answer_of<void>(
            [this](auto answer) { secret_delete(shell, app, log, runtime, std::move(answer)); });
    }

    FakeKeychain& keychain() { return app.fake_keychain; }
    std::size_t keychain_calls() const {
        const FakeKeychain::Calls calls = app.fake_keychain.calls();
        return calls.find + calls.store + calls.remove;
    }
    std::map<std::string, std::string> memory() {
        return shell.secrets->memory.with([](const auto& map) { return map; });
    }

    void expect_no_notice() {
        EXPECT_EQ(log.count(kNotice), 0U);
        EXPECT_TRUE(app.emitted().empty());
        EXPECT_FALSE(shell.secrets->keychain_down.load());
    }
    void expect_one_notice() {
        EXPECT_EQ(log.count(kNotice), 1U);
        EXPECT_EQ(app.emitted(), (std::vector<fake::EmittedEvent>{{"shell://secret-down", "{}"}}));
        EXPECT_TRUE(shell.secrets->keychain_down.load());
    }

    // The loop's end, as a quit or an update's restart brings it.
    void end_the_loop() {
        on_run_event(ShellContext{app, shell, env, log, runtime},
                     {.kind = platform::RunEventKind::Exit});
    }

    fake::FakeApp app;
    fake::FakeLog log;
    fake::FakeEnvironment env;
    Shell shell;
    // Last, so that it is destroyed first: its destructor waits for the tasks.
    Runtime runtime{2, 4};
};

TEST(SecretStoreTest, AnAnsweringKeychainHoldsTheSecretUnderServiceAndAccount) {
    SecretBench t;
    ASSERT_TRUE(t.set_secret("token-1"));
    EXPECT_EQ(t.keychain().item(kService, kAccount), "token-1");
    EXPECT_EQ(t.get_secret(), found("token-1"));

    ASSERT_TRUE(t.set_secret("token-2"));
    EXPECT_EQ(t.get_secret(), found("token-2"));

    ASSERT_TRUE(t.delete_secret());
    EXPECT_EQ(t.keychain().item(kService, kAccount), std::nullopt);
    EXPECT_EQ(t.get_secret(), kNothing);
    EXPECT_TRUE(t.memory().empty());

    const FakeKeychain::Calls calls = t.keychain().calls();
    EXPECT_EQ(calls.find, 3U);
    EXPECT_EQ(calls.store, 2U);
    EXPECT_EQ(calls.remove, 1U);
    EXPECT_EQ(t.keychain().caller_threads(), std::vector<std::string>(6, "blocking-call"));
    t.expect_no_notice();
}

TEST(SecretStoreTest, AReadComesFromTheKeychainAndIsNotCopiedIntoMemory) {
    SecretBench t;
    t.keychain().put(std::string(kService), std::string(kAccount), "from-an-earlier-run");
    EXPECT_EQ(t.get_secret(), found("from-an-earlier-run"));
    EXPECT_TRUE(t.memory().empty());

    // The keychain fails later in the run: memory holds nothing of the earlier read.
    t.keychain().set_mode(Mode::Fails);
    EXPECT_EQ(t.get_secret(), kNothing);
    t.expect_one_notice();
}

TEST(SecretStoreTest, NoEntryIsAnAnswerAndKeepsTheKeychainTrusted) {
    SecretBench t;
    t.keychain().set_mode(Mode::HasNoEntry);
    ASSERT_TRUE(t.set_secret("kept-in-memory-too"));

    // The keychain's no-entry answer wins over the memory copy.
    EXPECT_EQ(t.get_secret(), kNothing);
    ASSERT_TRUE(t.delete_secret());
    EXPECT_EQ(t.get_secret(), kNothing);

    EXPECT_EQ(t.keychain().calls().find, 2U);
    t.expect_no_notice();
}

TEST(SecretStoreTest, AFailingKeychainIsGivenUpOnceAndTheSessionLivesInMemory) {
    struct Case {
        const char* name;
        Mode mode;
        // The command that meets the failure first.
        std::function<void(SecretBench&)> first;
    };
    const std::vector<Case> cases = {
        {"get meets an error", Mode::Fails,
         [](SecretBench& t) { EXPECT_EQ(t.get_secret(), kNothing); }},
        {"set meets an error", Mode::Fails,
         [](SecretBench& t) { EXPECT_TRUE(t.set_secret("first")); }},
        {"delete meets an error", Mode::Fails,
         [](SecretBench& t) { EXPECT_TRUE(t.delete_secret()); }},
        {"get meets a crash", Mode::Throws,
         [](SecretBench& t) { EXPECT_EQ(t.get_secret(), kNothing); }},
        {"set meets a crash", Mode::Throws,
         [](SecretBench& t) { EXPECT_TRUE(t.set_secret("first")); }},
        {"delete meets a crash", Mode::Throws,
         [](SecretBench& t) { EXPECT_TRUE(t.delete_secret()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SecretBench t;
        t.keychain().set_mode(c.mode);
        c.first(t);
        t.expect_one_notice();
        EXPECT_EQ(t.keychain_calls(), 1U);

        // From now on memory alone answers reads; writes still reach the keychain, unwaited.
        t.keychain().set_mode(Mode::Answers);
        EXPECT_TRUE(t.set_secret("in-memory"));
        EXPECT_EQ(t.get_secret(), found("in-memory"));
        ASSERT_TRUE(t.keychain().wait_until_finished(2, 5s));
        EXPECT_EQ(t.keychain().item(kService, kAccount), "in-memory");
        EXPECT_TRUE(t.delete_secret());
        EXPECT_EQ(t.get_secret(), kNothing);
        ASSERT_TRUE(t.keychain().wait_until_finished(3, 5s));
        EXPECT_EQ(t.keychain_calls(), 3U);
        EXPECT_EQ(t.keychain().item(kService, kAccount), std::nullopt);
        t.expect_one_notice();
    }
}

TEST(SecretStoreTest, AHangingKeychainIsWaitedForUntilTheDeadlineOnly) {
    SecretBench t;
    t.shell.secrets->timeout = kShortTimeout;
    t.keychain().set_mode(Mode::Hangs);

    ASSERT_TRUE(t.set_secret("token"));
    t.expect_one_notice();

    // Served from memory at once, with no keychain call while nothing of the account is pending.
    t.keychain().release();
    ASSERT_TRUE(t.keychain().wait_until_finished(1, 5s));
    EXPECT_EQ(t.get_secret(), found("token"));
    EXPECT_EQ(t.keychain_calls(), 1U);
    EXPECT_EQ(t.keychain().item(kService, kAccount), "token");
    EXPECT_EQ(t.keychain().caller_threads(), std::vector<std::string>{"blocking-call"});
    t.expect_one_notice();
}

// A store that outlives its wait still reaches the keychain later; what the page asked after
// it, while it hangs or once it has finished, must reach the keychain after it, or the next
// launch restores a session signed out of.
TEST(SecretStoreTest, RequestsAfterAHangingStoreTakeEffectAfterIt) {
    struct Case {
        const char* name;
        std::function<void(SecretBench&)> then;
        std::optional<std::string> item_at_the_end;
        std::size_t keychain_calls;
    };
    const std::vector<Case> cases = {
        {"sign-out", [](SecretBench& t) { ASSERT_TRUE(t.delete_secret()); }, std::nullopt, 2},
        {"a newer token", [](SecretBench& t) { ASSERT_TRUE(t.set_secret("token-2")); }, "token-2",
         2},
        {"a newer token, then sign-out",
         [](SecretBench& t) {
             ASSERT_TRUE(t.set_secret("token-2"));
             ASSERT_TRUE(t.delete_secret());
         },
         std::nullopt, 3},
    };
    for (const bool finished_first : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (finished_first ? ", store finished" : ", store hangs"));
            SecretBench t;
            t.shell.secrets->timeout = kShortTimeout;
            t.keychain().set_mode(Mode::Hangs);
            ASSERT_TRUE(t.set_secret("token-1"));
            t.expect_one_notice();
            if (finished_first) {
                t.keychain().release();
                ASSERT_TRUE(t.keychain().wait_until_finished(1, 5s));
                ASSERT_EQ(t.keychain().item(kService, kAccount), "token-1");
            }

            c.then(t);
            EXPECT_EQ(t.get_secret(), c.item_at_the_end ? found(*c.item_at_the_end) : kNothing);

            t.keychain().release();
            ASSERT_TRUE(t.keychain().wait_until_finished(c.keychain_calls, 5s));
            EXPECT_EQ(t.keychain_calls(), c.keychain_calls);
            EXPECT_EQ(t.keychain().item(kService, kAccount), c.item_at_the_end);
            t.expect_one_notice();
        }
    }
}

class SignOutTest : public testing::TempDirTest {
  protected:
    std::filesystem::path record() const { return root() / "pending-sign-outs"; }
};

// The keychain hangs on a store; the sign-out after it is queued behind it and the page is told
// it is done; the loop ends. The process ends before the store completes in the keychain, and
// nothing it had queued behind that store ever reaches the keychain: the next start must still
// be signed out, whatever happens to the store.
TEST_F(SignOutTest, ASignOutBehindAHangingStoreHoldsWhenTheProcessEndsFirst) {
    std::optional<std::string> left_in_the_keychain;
    {
        SecretBench first;
        first.shell.secrets->sign_outs->keep_in(record());
        first.shell.secrets->timeout = kShortTimeout;
        first.shell.secrets->exit_wait = kShortTimeout;
        first.keychain().set_mode(Mode::Hangs);
        ASSERT_TRUE(first.set_secret("token-1"));
        ASSERT_TRUE(first.delete_secret());
        first.end_the_loop();

        first.keychain().release(Mode::Fails);
        ASSERT_TRUE(first.keychain().wait_until_finished(2, 5s));
        left_in_the_keychain = first.keychain().item(kService, kAccount);
    }
    ASSERT_EQ(left_in_the_keychain, "token-1") << "the store completed after the end";

    SecretBench next;
    next.keychain().put(std::string(kService), std::string(kAccount), *left_in_the_keychain);
    next.shell.secrets->sign_outs->keep_in(record());
    start_early_read(*next.shell.secrets, next.keychain(), next.shell.account);
    EXPECT_EQ(next.get_secret(), kNothing);
    EXPECT_EQ(next.keychain().item(kService, kAccount), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(record())) << "carried out, the sign-out is forgotten";
    next.expect_no_notice();
    // A later start reads the keychain as usual.
    next.keychain().put(std::string(kService), std::string(kAccount), "signed-in-again");
    EXPECT_EQ(next.get_secret(), found("signed-in-again"));
}

// A keychain that answers within the end's wait gets what the page asked of it before the
// process goes.
TEST_F(SignOutTest, TheEndOfTheLoopWaitsForTheKeychainToTakeTheSignOut) {
    SecretBench t;
    t.shell.secrets->sign_outs->keep_in(record());
    t.shell.secrets->timeout = kShortTimeout;
    t.keychain().set_mode(Mode::Hangs);
    ASSERT_TRUE(t.set_secret("token-1"));
    ASSERT_TRUE(t.delete_secret());
    // The keychain answers once the end waits for it.
    bool end_waited = false;
    t.shell.secrets->on_exit_wait = [&] {
        end_waited = true;
        t.keychain().release();
    };

    t.end_the_loop();
    const FakeKeychain::Calls calls = t.keychain().calls();

    EXPECT_TRUE(end_waited) << "the end found the store and the removal still queued";
    EXPECT_EQ(calls.remove, 1U);
    EXPECT_EQ(calls.finished, 2U);
    EXPECT_EQ(t.keychain().item(kService, kAccount), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(record()));
}

// A removal the keychain refused leaves the sign-out recorded for the next start; a new session
// stored after it, once the keychain has it, makes the record moot.
TEST_F(SignOutTest, ASessionStoredAfterASignOutTheKeychainRefusedIsKept) {
    SecretBench t;
    t.shell.secrets->sign_outs->keep_in(record());
    t.keychain().put(std::string(kService), std::string(kAccount), "token-1");
    t.keychain().set_mode(Mode::Fails);
    ASSERT_TRUE(t.delete_secret());
    EXPECT_TRUE(std::filesystem::exists(record()));

    t.keychain().set_mode(Mode::Answers);
    ASSERT_TRUE(t.set_secret("token-2"));
    ASSERT_TRUE(t.keychain().wait_until_finished(2, 5s));
    EXPECT_TRUE(await_keychain_operations(*t.shell.secrets));
    EXPECT_FALSE(std::filesystem::exists(record()));

    SecretBench next;
    next.keychain().put(std::string(kService), std::string(kAccount), "token-2");
    next.shell.secrets->sign_outs->keep_in(record());
    start_early_read(*next.shell.secrets, next.keychain(), next.shell.account);
    EXPECT_EQ(next.get_secret(), found("token-2"));
}

TEST(SecretStoreTest, AReadThatHangsAnswersFromMemory) {
    SecretBench t;
    ASSERT_TRUE(t.set_secret("stored-while-trusted"));
    t.shell.secrets->timeout = kShortTimeout;
    t.keychain().set_mode(Mode::Hangs);

    EXPECT_EQ(t.get_secret(), found("stored-while-trusted"));
    t.expect_one_notice();

    t.keychain().release();
    ASSERT_TRUE(t.keychain().wait_until_finished(2, 5s));
}

TEST(SecretStoreTest, ValuesMustHaveOneTo4096Bytes) {
    std::string korean;
    for (int i = 0; i < 1366; ++i) {
        korean += "\xED\x95\x9C";  // U+D55C, three bytes
    }
    struct Case {
        const char* name;
        std::string value;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases = {
        {"one byte", "a", std::nullopt},
        {"4096 bytes", std::string(4096, 'a'), std::nullopt},
        {"1365 three-byte characters and one ASCII (4096 bytes)", korean.substr(0, 4095) + "a",
         std::nullopt},
        {"empty", "", "secret: empty"},
        {"4097 bytes", std::string(4097, 'a'), "secret: too long"},
        {"1366 three-byte characters (4098 bytes)", korean, "secret: too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SecretBench t;
        const auto stored = t.set_secret(c.value);
        if (c.error) {
            EXPECT_EQ(stored, std::unexpected(*c.error));
            EXPECT_TRUE(t.memory().empty());
            EXPECT_EQ(t.keychain_calls(), 0U);
        } else {
            EXPECT_TRUE(stored);
            EXPECT_EQ(t.memory(),
                      (std::map<std::string, std::string>{{std::string(kAccount), c.value}}));
            EXPECT_EQ(t.keychain().item(kService, kAccount), c.value);
        }
        t.expect_no_notice();
    }
}

TEST(SecretStoreTest, ASecretThatIsNotUtf8IsAKeychainError) {
    SecretBench t;
    ASSERT_TRUE(t.set_secret("good"));
    t.keychain().put(std::string(kService), std::string(kAccount), "bad \xC3\x28");

    EXPECT_EQ(t.get_secret(), found("good"));
    t.expect_one_notice();
}

TEST(SecretStoreTest, ConcurrentFailuresGiveTheNoticeOnce) {
    SecretBench t;
    t.keychain().set_mode(Mode::Fails);
    std::vector<std::thread> workers;
    workers.reserve(8);
    for (int i = 0; i < 8; ++i) {
        workers.emplace_back([&t] { EXPECT_TRUE(t.get_secret()); });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    t.expect_one_notice();
}

TEST(SecretStoreTest, NoNoticeWhileTheKeychainIsTrusted) {
    SecretBench t;
    t.shell.secrets->keychain_down = false;
    give_keychain_notice(t.app, t.log, *t.shell.secrets);
    t.expect_no_notice();

    t.shell.secrets->keychain_down = true;
    give_keychain_notice(t.app, t.log, *t.shell.secrets);
    give_keychain_notice(t.app, t.log, *t.shell.secrets);
    t.expect_one_notice();
}

TEST(SecretStoreTest, ATimeoutBeyondTheClockWaitsWithoutADeadline) {
    SecretBench t;
    t.shell.secrets->timeout = std::chrono::milliseconds::max();
    ASSERT_TRUE(t.set_secret("token"));
    EXPECT_EQ(t.get_secret(), found("token"));
    t.expect_no_notice();
}

TEST(SecretStoreTest, TheEmptyAccountIsUsedAsItIs) {
    SecretBench t("http://chat.example");
    ASSERT_EQ(t.shell.account, "");
    ASSERT_TRUE(t.set_secret("token"));
    EXPECT_EQ(t.keychain().item(kService, ""), "token");
    EXPECT_EQ(t.get_secret(), found("token"));
}

// The read begun at process start answers the page's first secret_get, unless a write or a
// delete came first: then that read is stale and the keychain is asked again, behind the write.
TEST(SecretStoreTest, TheEarlyReadAnswersTheFirstReadUnlessAWriteCameFirst) {
    struct Case {
        const char* name;
        std::function<void(SecretBench&)> before_the_first_read;
        GetReply first_read;
        std::size_t finds;
    };
    const std::vector<Case> cases = {
        {"nothing", [](SecretBench&) {}, found("stored"), 1},
        {"a new token", [](SecretBench& t) { ASSERT_TRUE(t.set_secret("signed-in")); },
         found("signed-in"), 2},
        {"a sign-out", [](SecretBench& t) { ASSERT_TRUE(t.delete_secret()); }, kNothing, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SecretBench t;
        t.keychain().put(std::string(kService), std::string(kAccount), "stored");
        start_early_read(*t.shell.secrets, t.keychain(), t.shell.account);
        ASSERT_TRUE(t.keychain().wait_until_finished(1, 5s));

        c.before_the_first_read(t);
        EXPECT_EQ(t.get_secret(), c.first_read);
        EXPECT_EQ(t.keychain().calls().find, c.finds);
        // Only the first read is answered early.
        EXPECT_EQ(t.get_secret(), c.first_read);
        EXPECT_EQ(t.keychain().calls().find, c.finds + 1);
        t.expect_no_notice();
    }
}

// At login the keychain may start after the application: an early read that failed is not the
// keychain's last word.
TEST(SecretStoreTest, AnEarlyReadThatFailedIsAskedAgain) {
    SecretBench t;
    t.keychain().set_mode(Mode::Fails);
    start_early_read(*t.shell.secrets, t.keychain(), t.shell.account);
    ASSERT_TRUE(t.keychain().wait_until_finished(1, 5s));

    t.keychain().set_mode(Mode::Answers);
    t.keychain().put(std::string(kService), std::string(kAccount), "stored");
    EXPECT_EQ(t.get_secret(), found("stored"));
    EXPECT_EQ(t.keychain().calls().find, 2U);
    t.expect_no_notice();
}

TEST(SecretStoreTest, AnEarlyReadThatHangsIsWaitedForUntilTheDeadlineOnly) {
    SecretBench t;
    t.shell.secrets->timeout = kShortTimeout;
    t.keychain().set_mode(Mode::Hangs);
    start_early_read(*t.shell.secrets, t.keychain(), t.shell.account);

    EXPECT_EQ(t.get_secret(), kNothing);
    t.expect_one_notice();
    // The read was not asked a second time behind the hanging one.
    EXPECT_EQ(t.keychain().calls().find, 1U);
    t.keychain().release();
    ASSERT_TRUE(t.keychain().wait_until_finished(1, 5s));
}

}  // namespace
}  // namespace tallowin::desktop
