/*
 * Runs update checks against a release server on the loopback address and compares their three
 * results: the update kept in the shell, the events sent to the page and the lines logged. Most
 * tests publish a manifest, run one check directly and read the results as soon as it returns. The
 * tests of the repeating loop replace its wait function, so hours pass at once or not at all. The
 * last test uses the real delay of the runtime that such a wait depends on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "update_check.hpp"
#include "update_server_fixture.hpp"

namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;
using testing::kRunningVersion;

class UpdateCheckTest : public testing::UpdateServerTest {
  protected:
    // Uses the fixture's own key and settings, so a test that varies either one calls
    // `run_update_check` itself.
    void check(std::string_view endpoint_template) {
        run_update_check(context(), endpoint_template, keys_->pubkey(), facility());
    }
    void check() { check(endpoint()); }

    std::vector<fake::EmittedEvent> events() const { return app.emitted(); }
};

// The version is pasted into the JSON without escaping, so pass text free of quotes and
// backslashes; the same holds for `error_event`.
fake::EmittedEvent update_event(const std::string& version) {
    return {"shell://update", R"({"version":")" + version + R"("})"};
}

fake::EmittedEvent error_event(const std::string& kind, const std::string& detail) {
    return {"shell://update-error",
            R"({"detail":")" + detail + R"(","kind":")" + kind + R"(","stage":"check"})"};
}

// A loopback port that refuses connections for as long as this lives: bound and never
// listening, so no other process can take the port while a test counts on the refusal.
class RefusingPort {
  public:
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        // Zeroing the address leaves the port at 0, which asks the system to pick a free one;
        // `getsockname` then tells which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        // If either call fails, `port_` stays 0 and the constructor still returns, so the user has
        // to check `port()`.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    // Closing the socket gives the port up, so the object must outlive each check that counts on
    // the refusal.
    ~RefusingPort() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // 0 when no port could be bound.
    [[nodiscard]] int port() const { return port_; }

  private:
    int fd_;
    int port_ = 0;
};

TEST_F(UpdateCheckTest, AnOfferedReleaseIsStoredAndAnnounced) {
    publish("0.2.0");
    check();
    ASSERT_TRUE(kept_update());
    EXPECT_EQ(kept_update()->version, "0.2.0");
    EXPECT_EQ(kept_update()->download_url, server_->url("/tallowin-0.2.0.tar.gz"));
    // Signs the archive again to get the expected text, so the test relies on one key and one file
    // giving the same signature each time.
    EXPECT_EQ(kept_update()->signature, keys_->sign(root_ / "tallowin-0.2.0.tar.gz").value_or(""));
    EXPECT_THAT(events(), ::testing::ElementsAre(update_event("0.2.0")));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"update available: 0.2.0"});
    // The server saw the path with `{{target}}` and `{{arch}}` already filled in as `linux` and
    // `x86_64`.
    EXPECT_THAT(server_->requests(),
                ::testing::HasSubstr(std::string(R"({"path": ")") + testing::kManifestPath));
}

TEST_F(UpdateCheckTest, WhichVersionsAreOffered) {
    struct Case {
        const char* running;
        const char* remote;
        bool offered;
    };
    // A release is offered when its version differs from the running one, not only when it is
    // newer: 0.1.6 is offered to 0.1.7, and a change from build.5 to build.6 is enough.
    const Case cases[] = {
        {"0.1.7", "0.1.7", false},
        {"0.1.7+build.5", "0.1.7+build.5", false},
        {"0.1.7+build.5", "0.1.7+build.6", true},
        {"0.1.7", "0.1.6", true},
        {"0.1.7", "0.1.8-beta.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " -> " + c.remote);
        // A check that offers nothing keeps the earlier update, so without this reset a case
        // expecting no offer would find the previous one.
        shell.pending_update.with([](std::optional<AvailableUpdate>& kept) { kept.reset(); });
        publish(c.remote);
        updater::UpdaterSettings settings = facility();
        settings.current_version = c.running;
        run_update_check(context(), endpoint(), keys_->pubkey(), settings);
        EXPECT_EQ(kept_update().has_value(), c.offered);
    }
    // One event for each of the three offered cases; the two equal versions send nothing.
    EXPECT_EQ(events().size(), 3u);
}

TEST_F(UpdateCheckTest, ALaterOfferReplacesTheKeptOneAndAFailureOrNothingKeepsIt) {
    publish("0.2.0");
    check();
    publish("0.3.0");
    check();
    ASSERT_TRUE(kept_update());
    EXPECT_EQ(kept_update()->version, "0.3.0");

    // Publishing the running version makes a check that succeeds but offers nothing, and it leaves
    // no event in the list below.
    publish(kRunningVersion);
    check();
    // Without the manifest the server answers 404, so this check fails and, like the one before,
    // must leave 0.3.0 in place.
    fs::remove(root_ / "tallowin" / "latest" / "linux-x86_64.json");
    check();
    ASSERT_TRUE(kept_update());
    EXPECT_EQ(kept_update()->version, "0.3.0");
    EXPECT_THAT(events(), ::testing::ElementsAre(update_event("0.2.0"), update_event("0.3.0"),
                                                 error_event("Network", "404")));
}

TEST_F(UpdateCheckTest, FailuresAreLoggedAndThePageHearsOfThemByKind) {
    struct Case {
        const char* name;
        std::function<std::string()> endpoint;
        // Empty means that no manifest is published for the case.
        std::string manifest;
        std::string line;
        std::vector<fake::EmittedEvent> events;
    };
    const RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    // The address is https because a plain one would be refused as a setup error before any
    // connection is tried.
    const std::string offline =
        "https://127.0.0.1:" + std::to_string(refusing.port()) + "/{{target}}-{{arch}}.json";
    // Being offline is logged but sends no event. For the others the page gets the kind and, for a
    // refused request, the status, as in `Network` with 404; the full text stays in the log.
    const Case cases[] = {
        {"offline",
         [&] { return offline; },
         "",
         "update check failed: request failed: Couldn't connect to server",
         {}},
        {"plain http",
         [] { return std::string("http://127.0.0.1:9/{{target}}.json"); },
         "",
         "update check failed: endpoints: the endpoint http://127.0.0.1:9/{{target}}.json is "
         "not an https address",
         {error_event("Setup", "")}},
        {"not a url",
         [] { return std::string("releases/{{target}}.json"); },
         "",
         "update check failed: endpoint: not a URL: Bad scheme",
         {error_event("Setup", "")}},
        {"missing manifest",
         [this] { return endpoint(); },
         "",
         "update check failed: Release manifest request failed with status: 404",
         {error_event("Network", "404")}},
        {"no signature",
         [this] { return endpoint(); },
         R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://x/a.tar.gz"}}})",
         "update check failed: the release manifest has no signature for linux-x86_64",
         {error_event("Manifest", "")}},
        {"no platform",
         [this] { return endpoint(); },
         R"({"version":"0.2.0","platforms":{"darwin-aarch64":{"url":"u","signature":"s"}}})",
         "update check failed: the release manifest has no entry for linux-x86_64",
         {error_event("Manifest", "")}},
        {"no version",
         [this] { return endpoint(); },
         R"({"url":"u","signature":"s"})",
         "update check failed: the release manifest has no version",
         {error_event("Manifest", "")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path published = root_ / "tallowin" / "latest" / "linux-x86_64.json";
        // Takes away the manifest of the case before; removing a file that does not exist is no
        // error.
        fs::remove(published);
        if (!c.manifest.empty()) {
            testing::write_text(published, c.manifest);
        }
        log.clear();
        // The log is cleared for each case but the emitted events pile up, so the count taken here
        // marks where this case's own events begin.
        const std::size_t before = events().size();
        check(c.endpoint());
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
        const std::vector<fake::EmittedEvent> all = events();
        EXPECT_EQ(
            std::vector<fake::EmittedEvent>(all.begin() + static_cast<long>(before), all.end()),
            c.events);
        EXPECT_FALSE(kept_update());
    }
}

TEST_F(UpdateCheckTest, AMalformedPublicKeyFailsTheBuild) {
    // A valid release is published, so the key is the only thing that can make this check fail.
    publish("0.2.0");
    run_update_check(context(), endpoint(), "not a key", facility());
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"update check failed: build: the public key is unusable: "
                                       "the public key is not a minisign public-key file"});
    EXPECT_THAT(events(), ::testing::ElementsAre(error_event("Setup", "")));
}

// The loop waits 10 s, then checks and waits 6 hours, over and over. Its waits are recorded
// and end at once; the third one never ends.
TEST_F(UpdateCheckTest, TheLoopWaitsTenSecondsThenChecksEverySixHours) {
    std::vector<std::uint64_t> waits;
    publish("0.2.0");
    UpdateCheckSeams seams{
        .facility = facility(),
        .wait =
            [&waits](std::uint64_t seconds, const std::function<void()>& then) {
                waits.push_back(seconds);
                // The first two waits run their continuation, giving two checks. The third is
                // recorded and its continuation dropped, which ends the loop. As the continuation
                // runs inside the wait itself, the results can be read once `spawn_update_check`
                // returns.
                if (waits.size() < 3) {
                    then();
                }
            },
    };
    spawn_update_check(context(), endpoint(), keys_->pubkey(), seams);

    // 21600 seconds are 6 times 3600, the six hours between checks.
    EXPECT_EQ(waits, (std::vector<std::uint64_t>{10, 21600, 21600}));
    EXPECT_EQ(log.count("update available: 0.2.0"), 2u);
    // The second check finds the same version and announces it again; a repeated offer is not held
    // back.
    EXPECT_THAT(events(), ::testing::ElementsAre(update_event("0.2.0"), update_event("0.2.0")));
}

// The update check waits for hours between checks; it must leave the runtime's workers to the
// page's commands meanwhile.
TEST_F(UpdateCheckTest, AWaitingLoopHoldsNoWorker) {
    Runtime one_worker(1, 1);
    UpdateCheckSeams seams{
        .facility = facility(),
        .wait = [](std::uint64_t, const std::function<void()>&) {},
    };
    // The same fakes as the fixture's context, but with the runtime that has a single worker, so a
    // loop occupying it would be noticed.
    spawn_update_check(ShellContext{app, shell, env, log, one_worker}, endpoint(), keys_->pubkey(),
                       seams);

    std::promise<void> ran;
    one_worker.spawn([&ran] { ran.set_value(); });
    // The time limit turns a blocked worker into a failed check instead of a test that hangs.
    EXPECT_EQ(ran.get_future().wait_for(testing::kAnswerLimit), std::future_status::ready);
}

TEST(RuntimeSpawnAfter, RunsTheTaskAfterTheDelayWithoutHoldingAWorker) {
    Runtime runtime(1, 1);
    // Taken before the task is handed over, so the measured delay cannot come out shorter than the
    // real one.
    const auto started = std::chrono::steady_clock::now();
    std::promise<std::chrono::steady_clock::time_point> delayed;
    std::promise<std::chrono::steady_clock::time_point> meanwhile;
    // Queued first on purpose: if the delay slept on the only worker, the second task would run
    // after it and `quick` would be later than `late`.
    runtime.spawn_after(std::chrono::milliseconds(500),
                        [&delayed] { delayed.set_value(std::chrono::steady_clock::now()); });
    runtime.spawn([&meanwhile] { meanwhile.set_value(std::chrono::steady_clock::now()); });

    const auto quick = meanwhile.get_future().get();
    const auto late = delayed.get_future().get();
    EXPECT_LT(quick, late);
    EXPECT_GE(late - started, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace tallowin::desktop
