/*
 * Posts commands to the shell's dispatcher by name, with a JSON or bytes payload, and checks the
 * answers and the side effects on the fakes. Name lookup comes first, then the arguments are
 * checked, and only then does a command's body run. Keychain commands answer later from their own
 * task, so their tests post with invoke and inspect the record while the fake keychain hangs, then
 * release it and wait. The final test goes through the registered application callbacks instead of
 * the fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app_callbacks.hpp"
#include "command_test_support.hpp"
#include "secret_store.hpp"

namespace tallowin::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::rejected;
using testing::resolved;
using Payload = std::variant<std::string, platform::BytesPayload>;

class DispatcherTest : public testing::CommandTest {
  protected:
    void SetUp() override { set_up_application(); }
};

TEST_F(DispatcherTest, EveryCommandIsHandledAndAnswered) {
    struct Case {
        const char* name;
        const char* payload;
        fake::CommandAnswer answer;
    };
    // The cases share one shell and run in this order. secret_get comes before secret_set, so it
    // finds nothing and answers null. shell_ready reports no pending links because none were
    // routed.
    const Case cases[] = {
        {"badge_set", R"({"count":1})", resolved("null")},
        {"crash_take", "{}", resolved("[]")},
        {"notify_show", R"({"title":"Ann","body":"hello"})", resolved("true")},
        {"open_external", R"({"url":"https://example.com/"})", resolved("null")},
        {"secret_get", "{}", resolved("null")},
        {"secret_set", R"({"value":"token-1"})", resolved("null")},
        {"secret_delete", "{}", resolved("null")},
        {"shell_ready", "{}", resolved(R"({"pendingLinks":0,"secretDown":false})")},
        {"update_apply", "{}", rejected("update: none pending")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(c.name, c.payload), c.answer);
    }
    const fake::CommandAnswer config = call("shell_config");
    EXPECT_EQ(config.kind, fake::CommandAnswer::Kind::Resolved);
    // Only the start of the configuration is compared, so the test does not depend on the fields
    // after the server origin.
    EXPECT_THAT(config.text, ::testing::StartsWith(R"({"serverOrigin":)"));
}

TEST_F(DispatcherTest, OnlyAnExactNameIsACommand) {
    // Near misses in case, surrounding spaces, a missing or extra letter and a trailing newline:
    // the name is compared exactly, with no trimming or folding.
    const char* const names[] = {
        "Badge_set",           "BADGE_SET", "badge_set ", " badge_set",  "badge_se",
        "badge_set_",          "shell",     "",           "secret_gets", "update_apply\n",
        "plugin:event|listen",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The payload would be valid for badge_set, so a name matched too loosely would change the
        // badge and fail the checks after the loop.
        const fake::PostedCall posted = invoke(name, R"({"count":5})");
        EXPECT_FALSE(posted.handled);
        // The call stays whole for the platform's "Command {} not found".
        EXPECT_NE(posted.call.responder, nullptr);
        EXPECT_EQ(posted.call.name, name);
        EXPECT_THAT(posted.record->answers(), IsEmpty());
    }
    EXPECT_EQ(shell.badge.with([](std::uint32_t badge) { return badge; }), 0u);
    EXPECT_THAT(window().badge_labels, IsEmpty());
}

TEST_F(DispatcherTest, ArgumentErrorsAnswerBeforeTheBodyRuns) {
    const std::string bytes_reason = "but the IPC call used a bytes payload";
    struct Case {
        const char* name;
        // Holds either JSON text or raw bytes, so one table covers both forms an IPC payload can
        // take.
        Payload payload;
        std::string error;
    };
    // A required key that is absent, null or of the wrong type gets its own message, and a payload
    // that is not an object is reported against the first argument. Arguments are checked in
    // order: notify_show with "{}" names title, not body. Optional ones are checked too once
    // given, as link 5 and the array in tag show. A bytes payload, even an empty one, is reported
    // as such and not as a missing key.
    const Case cases[] = {
        {"badge_set", "{}",
         "invalid args `count` for command `badge_set`: command badge_set missing required key "
         "count"},
        {"badge_set", platform::BytesPayload{{1, 2}},
         "invalid args `count` for command `badge_set`: command badge_set expected a value for "
         "key count " +
             bytes_reason},
        {"badge_set", R"({"count":null})",
         "invalid args `count` for command `badge_set`: invalid type: null, expected an integer "
         "from 0 to 4294967295"},
        {"badge_set", R"({"count":true})",
         "invalid args `count` for command `badge_set`: invalid type: boolean `true`, expected an "
         "integer from 0 to 4294967295"},
        {"badge_set", "[1]",
         "invalid args `count` for command `badge_set`: the IPC payload is not a JSON object"},
        {"badge_set", "not json",
         "invalid args `count` for command `badge_set`: the IPC payload is not a JSON object"},
        {"notify_show", R"({"body":"b"})",
         "invalid args `title` for command `notify_show`: command notify_show missing required "
         "key title"},
        {"notify_show", R"({"title":"t"})",
         "invalid args `body` for command `notify_show`: command notify_show missing required key "
         "body"},
        {"notify_show", "{}",
         "invalid args `title` for command `notify_show`: command notify_show missing required "
         "key title"},
        {"notify_show", R"({"title":7,"body":"b"})",
         "invalid args `title` for command `notify_show`: invalid type: integer `7`, expected a "
         "string"},
        {"notify_show", R"({"title":"t","body":"b","link":5})",
         "invalid args `link` for command `notify_show`: invalid type: integer `5`, expected a "
         "string"},
        {"notify_show", R"({"title":"t","body":"b","tag":["x"]})",
         "invalid args `tag` for command `notify_show`: invalid type: array, expected a string"},
        {"notify_show", platform::BytesPayload{},
         "invalid args `title` for command `notify_show`: command notify_show expected a value "
         "for key title " +
             bytes_reason},
        {"open_external", "{}",
         "invalid args `url` for command `open_external`: command open_external missing required "
         "key url"},
        {"open_external", R"({"url":{"href":"https://example.com"}})",
         "invalid args `url` for command `open_external`: invalid type: object, expected a "
         "string"},
        {"secret_set", "{}",
         "invalid args `value` for command `secret_set`: command secret_set missing required key "
         "value"},
        {"secret_set", R"({"value":1.5})",
         "invalid args `value` for command `secret_set`: invalid type: floating point `1.5`, "
         "expected a string"},
        {"secret_set", platform::BytesPayload{{'t'}},
         "invalid args `value` for command `secret_set`: command secret_set expected a value for "
         "key value " +
             bytes_reason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(call(c.name, c.payload), rejected(c.error));
    }
    // One check after the loop is enough: had the body of a rejected command run, its trace would
    // still be in the badge, the notifications, the opened URLs, the store count or the log.
    EXPECT_EQ(shell.badge.with([](std::uint32_t badge) { return badge; }), 0u);
    EXPECT_THAT(window().badge_labels, IsEmpty());
    EXPECT_THAT(app.notifications, IsEmpty());
    EXPECT_THAT(app.opened_urls, IsEmpty());
    EXPECT_EQ(app.fake_keychain.calls().store, 0u);
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(DispatcherTest, AnOptionalArgumentThatIsNullIsNotGiven) {
    // For link and tag, null means the same as leaving the key out, whereas null for a required
    // argument such as count is a type error.
    EXPECT_EQ(call("notify_show", R"({"title":"t","body":"b","link":null,"tag":null})"),
              resolved("true"));
    EXPECT_THAT(log.lines(), ElementsAre("notification requested title_chars=1 body_chars=1 "
                                         "link=none shown=true"));
}

TEST_F(DispatcherTest, KeychainCommandsAnswerFromTheirTaskAfterTheDispatcherReturned) {
    // The mode has to be set before the command is posted, or the task could finish before the
    // test looks at it.
    app.fake_keychain.set_mode(fake::FakeKeychain::Mode::Hangs);
    const fake::PostedCall pending = invoke("secret_get");
    EXPECT_TRUE(pending.handled);
    EXPECT_EQ(pending.call.responder, nullptr) << "the call moves into the task";

    // The main thread goes on answering while the keychain hangs.
    EXPECT_EQ(call("badge_set", R"({"count":3})"), resolved("null"));
    // The task runs on another thread, so the test waits for it to reach the keychain. Without
    // this, an empty record could merely mean that the task had not started.
    ASSERT_TRUE(testing::wait_until([this] { return app.fake_keychain.calls().find > 0; }));
    ASSERT_EQ(app.fake_keychain.calls().find, 1u);
    EXPECT_THAT(pending.record->answers(), IsEmpty());

    app.fake_keychain.release();
    EXPECT_EQ(answer_of(pending), resolved("null"));
    // Only a lower bound is checked, so further lookups after the release are allowed.
    EXPECT_GE(app.fake_keychain.calls().find, 1u);
}

// More keychain commands than the runtime has workers wait for a keychain that hangs; the
// other commands still answer at once.
TEST_F(DispatcherTest, AHangingKeychainDelaysNoOtherCommand) {
    app.fake_keychain.set_mode(fake::FakeKeychain::Mode::Hangs);
    std::vector<fake::PostedCall> waiting;
    waiting.push_back(invoke("secret_set", R"({"value":"token"})"));
    waiting.push_back(invoke("secret_get"));
    waiting.push_back(invoke("secret_delete"));

    // These two answer while the three posted calls are still open. The loop below confirms that
    // no keychain answer slipped in first, which would have made the check meaningless.
    EXPECT_EQ(call("update_apply"), rejected("update: none pending"));
    EXPECT_EQ(call("crash_take"), resolved("[]"));
    for (const fake::PostedCall& pending : waiting) {
        EXPECT_THAT(pending.record->answers(), IsEmpty());
    }

    app.fake_keychain.release();
    for (const fake::PostedCall& pending : waiting) {
        // What matters here is that an answer arrives within the limit. Its content is not
        // checked.
        EXPECT_TRUE(pending.record->wait(testing::kAnswerLimit));
    }
}

// The page sends a sign-out's delete while a store it sent before still waits for a keychain
// that hangs (a prompt nobody answered yet), and the blocking pool is taken by that store and by
// reads: the sign-out is recorded at once, so that a quit meanwhile cannot lose it, and it takes
// effect in the keychain after the store.
TEST_F(DispatcherTest, ASignOutIsRecordedAtOnceBehindAStoreThatHangs) {
    // Long enough that the hanging store cannot time out during the test and let the delete
    // through early.
    shell.secrets->timeout = std::chrono::hours(1);
    app.fake_keychain.set_mode(fake::FakeKeychain::Mode::Hangs);
    std::vector<fake::PostedCall> waiting;
    waiting.push_back(invoke("secret_set", R"({"value":"token"})"));
    // The reads follow the store to occupy what is left of the blocking pool, so recording the
    // sign-out cannot depend on a free blocking thread.
    for (int reads = 0; reads < 3; ++reads) {
        waiting.push_back(invoke("secret_get"));
    }
    // Makes sure the store is already inside the keychain when the delete is posted. Otherwise the
    // delete might not have a running store to wait behind.
    ASSERT_TRUE(testing::wait_until([this] { return app.fake_keychain.calls().store == 1; }));
    waiting.push_back(invoke("secret_delete"));

    // This must hold before release() below: the record has to exist while the delete itself
    // cannot yet have reached the keychain.
    EXPECT_TRUE(
        testing::wait_until([this] { return shell.secrets->sign_outs->contains(shell.account); }));
    app.fake_keychain.release();
    for (const fake::PostedCall& pending : waiting) {
        EXPECT_TRUE(pending.record->wait(testing::kAnswerLimit));
    }
    // The final state is read only once the keychain operations are done. The item must be gone,
    // as the delete ran after the store, and the sign-out record is dropped once the delete has
    // taken effect.
    EXPECT_TRUE(await_keychain_operations(*shell.secrets));
    EXPECT_EQ(app.fake_keychain.item(shell.secrets->service, shell.account), std::nullopt);
    EXPECT_FALSE(shell.secrets->sign_outs->contains(shell.account));
}

// Commands the page sends one right after the other reach the keychain in that order, however
// the runtime's threads take them up.
TEST_F(DispatcherTest, KeychainWritesSentTogetherTakeEffectInTheirOrder) {
    // A wrong order would depend on thread timing and might not show in one run, so the pair is
    // repeated. The ASSERTs stop at the first bad round, and the trace gives its number.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        // Both commands are posted before either answer is awaited. Waiting for the store first
        // would force the order that is being tested.
        const fake::PostedCall store = invoke("secret_set", R"({"value":"token"})");
        const fake::PostedCall sign_out = invoke("secret_delete");
        ASSERT_EQ(answer_of(store), resolved("null"));
        ASSERT_EQ(answer_of(sign_out), resolved("null"));
        ASSERT_TRUE(await_keychain_operations(*shell.secrets));
        // Had the delete overtaken the store, "token" would still be here.
        ASSERT_EQ(app.fake_keychain.item(shell.secrets->service, shell.account), std::nullopt);
    }
}

TEST_F(DispatcherTest, KeychainCommandsAnswerWithTheStoredSecret) {
    // The quotes are unescaped when the argument is read and escaped again in the answer, so the
    // page gets back the JSON string it sent.
    EXPECT_EQ(call("secret_set", R"({"value":"tok \"1\""})"), resolved("null"));
    EXPECT_EQ(call("secret_get"), resolved(R"("tok \"1\"")"));
    EXPECT_EQ(call("secret_delete"), resolved("null"));
    EXPECT_EQ(call("secret_get"), resolved("null"));
}

TEST(AppCallbacksCommandTest, TheRegisteredHandlerIsTheDispatcher) {
    fake::FakeApp app;
    fake::FakeEnvironment env;
    fake::FakeLog log;
    const manifest::HostingManifest manifest = testing::test_manifest();
    // The clock always returns the same instant, so no time passes for the shell in this test.
    Shell shell(core::parse_server_config(testing::kTestServer),
                [] { return std::chrono::steady_clock::time_point{}; });
    Runtime runtime(1, 1);
    // Commands are posted to the app itself here, so they reach the dispatcher only through the
    // handler that these callbacks register.
    ASSERT_TRUE(app.start(make_app_callbacks(
        shell, env, log, runtime, manifest, [](platform::App&) {}, UpdateInstaller{})));

    const fake::PostedCall handled = app.post_command("badge_set", R"({"count":4})");
    EXPECT_TRUE(handled.handled);
    EXPECT_EQ(handled.record->wait(testing::kAnswerLimit), resolved("null"));
    EXPECT_THAT(app.fake_main_window()->badge_labels, ElementsAre("4"));

    const fake::PostedCall update = app.post_command("update_apply");
    EXPECT_EQ(update.record->wait(testing::kAnswerLimit), rejected("update: none pending"));

    // An unknown name comes back unhandled through the registered handler as well, which leaves
    // the platform to answer it.
    EXPECT_FALSE(app.post_command("badge_get").handled);
}

}  // namespace
}  // namespace tallowin::desktop
