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
    void check(std::string_view endpoint_template) {
        run_update_check(context(), endpoint_template, keys_->pubkey(), facility());
    }
    void check() { check(endpoint()); }

    std::vector<fake::EmittedEvent> events() const { return app.emitted(); }
};

fake::EmittedEvent update_event(const std::string& version) {
    return {"shell://update", R"({"version":")" + version + R"("})"};
}

fake::EmittedEvent error_event(const std::string& kind, const std::string& detail) {
    return {"shell://update-error",
            R"({"detail":")" + detail + R"(","kind":")" + kind + R"(","stage":"check"})"};
}

// A port on 127.0.0.1 that nothing listens on.
int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST_F(UpdateCheckTest, AnOfferedReleaseIsStoredAndAnnounced) {
    publish("0.2.0");
    check();
    ASSERT_TRUE(kept_update());
    EXPECT_EQ(kept_update()->version, "0.2.0");
    EXPECT_EQ(kept_update()->download_url, server_->url("/tallowin-0.2.0.tar.gz"));
    EXPECT_EQ(kept_update()->signature, keys_->sign(root_ / "tallowin-0.2.0.tar.gz").value_or(""));
    EXPECT_THAT(events(), ::testing::ElementsAre(update_event("0.2.0")));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"update available: 0.2.0"});
    EXPECT_THAT(server_->requests(),
                ::testing::HasSubstr(std::string(R"({"path": ")") + testing::kManifestPath));
}

TEST_F(UpdateCheckTest, WhichVersionsAreOffered) {
    struct Case {
        const char* running;
        const char* remote;
        bool offered;
    };
    const Case cases[] = {
        {"0.1.7", "0.1.7", false},
        {"0.1.7+build.5", "0.1.7+build.5", false},
        {"0.1.7+build.5", "0.1.7+build.6", true},
        {"0.1.7", "0.1.6", true},
        {"0.1.7", "0.1.8-beta.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " -> " + c.remote);
        shell.pending_update.with([](std::optional<AvailableUpdate>& kept) { kept.reset(); });
        publish(c.remote);
        updater::UpdaterSettings settings = facility();
        settings.current_version = c.running;
        run_update_check(context(), endpoint(), keys_->pubkey(), settings);
        EXPECT_EQ(kept_update().has_value(), c.offered);
    }
    EXPECT_EQ(events().size(), 3u);
}

TEST_F(UpdateCheckTest, ALaterOfferReplacesTheKeptOneAndAFailureOrNothingKeepsIt) {
    publish("0.2.0");
    check();
    publish("0.3.0");
    check();
    ASSERT_TRUE(kept_update());
    EXPECT_EQ(kept_update()->version, "0.3.0");

    publish(kRunningVersion);
    check();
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
        std::string manifest;
        std::string line;
        std::vector<fake::EmittedEvent> events;
    };
    const std::string offline =
        "https://127.0.0.1:" + std::to_string(closed_port()) + "/{{target}}-{{arch}}.json";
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
        fs::remove(published);
        if (!c.manifest.empty()) {
            testing::write_text(published, c.manifest);
        }
        log.clear();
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
    publish("0.2.0");
    run_update_check(context(), endpoint(), "not a key", facility());
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"update check failed: build: the public key is unusable: "
                                       "the public key is not a minisign public-key file"});
    EXPECT_THAT(events(), ::testing::ElementsAre(error_event("Setup", "")));
}

// The loop waits 10 s, then checks and waits 6 hours, over and over. Its sleeps are recorded
// and return at once; the third one never ends, which parks the loop for good.
TEST_F(UpdateCheckTest, TheLoopWaitsTenSecondsThenChecksEverySixHours) {
    struct Sleeps {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::uint64_t> seconds;
    };
    auto sleeps = std::make_shared<Sleeps>();
    // Never fulfilled and never destroyed, so the parked loop stays parked.
    static auto* const never = new std::promise<void>();
    static std::shared_future<void> parked = never->get_future().share();

    publish("0.2.0");
    UpdateCheckSeams seams{
        .facility = facility(),
        .sleep =
            [sleeps](std::uint64_t seconds) {
                std::lock_guard lock(sleeps->mutex);
                sleeps->seconds.push_back(seconds);
                sleeps->changed.notify_all();
                std::promise<void> done;
                if (sleeps->seconds.size() < 3) {
                    done.set_value();
                    return done.get_future();
                }
                return std::async(std::launch::deferred, [] { parked.wait(); });
            },
    };
    std::thread([context = context(), endpoint = endpoint(), key = keys_->pubkey(), seams] {
        update_check_loop(context, endpoint, key, seams);
    }).detach();

    std::unique_lock lock(sleeps->mutex);
    ASSERT_TRUE(sleeps->changed.wait_for(lock, testing::kAnswerLimit,
                                         [&] { return sleeps->seconds.size() == 3; }));
    EXPECT_EQ(sleeps->seconds, (std::vector<std::uint64_t>{10, 21600, 21600}));
    EXPECT_EQ(log.count("update available: 0.2.0"), 2u);
    EXPECT_THAT(events(), ::testing::ElementsAre(update_event("0.2.0"), update_event("0.2.0")));
}

TEST(SleepSecsBlocking, CompletesAfterTheSleepOnTheBlockingPool) {
    Runtime runtime(1, 1);
    const auto started = std::chrono::steady_clock::now();
    std::future<void> slept = sleep_secs_blocking(runtime, 1);
    ASSERT_EQ(slept.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

}  // namespace
}  // namespace tallowin::desktop
