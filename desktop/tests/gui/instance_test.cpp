/*
 * Tests how one running instance is kept and how a later launch reaches it: the encoded message,
 * the private directory, the lock file, and the server and client that meet on a Unix socket. The
 * server runs on this thread's main context, while the launch side blocks on another thread or in
 * a child process. A test that waits for a launch therefore has to keep pumping the context, or
 * the server could not answer. Each fixture test works in its own temporary directory, so sockets
 * and locks of different tests never meet.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <expected>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "main_context_pump.hpp"
#include "platform/linux/instance_client.hpp"
#include "platform/linux/instance_dir.hpp"
#include "platform/linux/instance_handover.hpp"
#include "platform/linux/instance_lock.hpp"
#include "platform/linux/instance_server.hpp"
#include "platform/linux/unix_socket_address.hpp"
#include "recording_log.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

using namespace std::chrono_literals;
using testing::pump_until;
using testing::RecordingLog;

// A newline ends the message, so the one inside an argument has to travel escaped; the empty
// argument must survive as an element of its own.
TEST(InstanceHandover, RoundTripsArgumentsAndWorkingDirectory) {
    const Handover handover{"/home/u/dir with space",
                            {"tallowin://c/w1/c1", "--flag", "", "line\nfeed", "ünï\"code\\"}};
    const std::string line = encode_handover(handover);
    ASSERT_TRUE(line.ends_with('\n'));
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line, whatever the arguments hold";
    EXPECT_EQ(decode_handover(std::string_view(line).substr(0, line.size() - 1)), handover);
}

// The byte 0xFF never occurs in UTF-8. It comes back as U+FFFD, three bytes long, so the 3-byte
// argument returns as 5 bytes. The literals are split because "\xffb" would read the b as another
// hex digit.
TEST(InstanceHandover, SendsBytesThatAreNotUtf8AsReplacementCharacters) {
    const auto decoded = decode_handover(encode_handover({"/",
                                                          {"a\xff"
                                                           "b"}}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().args.at(0),
              "a\xEF\xBF\xBD"
              "b");
}

// One element of the wrong type refuses the whole message; it is not dropped with the rest kept,
// as the last case shows.
TEST(InstanceHandover, RefusesMessagesOfAnotherShape) {
    for (const std::string_view line : {
             "",
             "not json",
             "[]",
             R"({"cwd": "/"})",
             R"({"args": []})",
             R"({"cwd": 1, "args": []})",
             R"({"cwd": "/", "args": "x"})",
             R"({"cwd": "/", "args": ["a", 2]})",
         }) {
        EXPECT_FALSE(decode_handover(line)) << line;
    }
}

class InstanceDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it has to be writable, and creates the
        // directory with mode 0700.
        char pattern[] = "/tmp/tallowin-instance-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
};

TEST_F(InstanceDirTest, CreatesThePrivateDirectory) {
    const auto paths = instance_paths(root_, "app.tallowin.desktop");
    EXPECT_EQ(paths.socket, root_ / "app.tallowin.desktop" / "instance.sock");
    EXPECT_EQ(paths.lock, root_ / "app.tallowin.desktop" / "instance.lock");

    ASSERT_TRUE(prepare_private_dir(paths.dir));
    struct stat info {};
    ASSERT_EQ(::stat(paths.dir.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(prepare_private_dir(paths.dir)) << "an existing private directory is kept";
}

TEST_F(InstanceDirTest, RefusesADirectoryOthersCouldWriteToOrALink) {
    const auto open_dir = root_ / "open";
    ASSERT_EQ(::mkdir(open_dir.c_str(), 0700), 0);
    // The mode given to mkdir is cut by the umask (0777 under 022 becomes 0755), so chmod sets the
    // wide mode exactly.
    ASSERT_EQ(::chmod(open_dir.c_str(), 0777), 0);
    EXPECT_FALSE(prepare_private_dir(open_dir));

    const auto private_dir = root_ / "private";
    ASSERT_EQ(::mkdir(private_dir.c_str(), 0700), 0);
    // The target alone has the mode a private directory needs, so it is the link that gets
    // refused.
    const auto link = root_ / "link";
    std::filesystem::create_directory_symlink(private_dir, link);
    EXPECT_FALSE(prepare_private_dir(link));

    const auto file = root_ / "file";
    std::ofstream(file) << "x";
    EXPECT_FALSE(prepare_private_dir(file));
}

TEST_F(InstanceDirTest, OnlyOneHolderOfTheLockUntilItIsReleased) {
    const auto path = root_ / "instance.lock";
    auto first = InstanceLock::try_acquire(path);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->has_value());

    // A held lock is no error: the outer result succeeds and the inner optional is empty. Both
    // attempts come from one process, so the lock must conflict there too, which POSIX record
    // locks would not do.
    auto second = InstanceLock::try_acquire(path);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->has_value());

    first->reset();
    auto third = InstanceLock::try_acquire(path);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->has_value());
}

// A running instance served from this thread's main context, and later launches on threads.
class InstanceServerTest : public InstanceDirTest {
  protected:
    void SetUp() override {
        InstanceDirTest::SetUp();
        socket_ = root_ / "instance.sock";
    }

    // The lock is taken first because creating the server requires it. Tests that need the server
    // to outwait the client pass a longer deadline.
    void start_server(std::chrono::milliseconds deadline = kHandoverDeadline) {
        auto lock = InstanceLock::try_acquire(root_ / "instance.lock");
        ASSERT_TRUE(lock && lock->has_value());
        lock_ = std::move(*lock);
        auto server = InstanceServer::create(
            lock_.value(), socket_, log_,
            [this](Handover handover) {
                // Recorded before the answer is given, so received_ also counts hand-overs that
                // the instance declines.
                received_.push_back(std::move(handover));
                return taking_;
            },
            deadline);
        ASSERT_TRUE(server) << server.error().text;
        server_ = std::move(*server);
    }

    // Runs the hand-over on a thread while this thread serves it.
    std::expected<void, HandoverError> hand_over_from_thread(
        const std::string& message, std::chrono::milliseconds deadline = 2000ms) {
        auto result = std::async(std::launch::async, [this, message, deadline] {
            return hand_over(socket_, message, deadline);
        });
        // The wait outlasts the client's own deadline (2 s + 5 s = 7 s by default), so a client
        // that times out still reports its own error.
        pump_until([&] { return result.wait_for(0s) == std::future_status::ready; }, deadline + 5s);
        return result.get();
    }

    // Splitting root_ into parent and name makes instance_paths join them again, so a claim uses
    // the same instance.sock and instance.lock directly under root_ as start_server does.
    InstancePaths paths() const {
        return instance_paths(root_.parent_path(), root_.filename().string());
    }

    std::filesystem::path socket_;
    RecordingLog log_;
    // Declared before server_ and so destroyed after it: the lock is held for as long as the
    // server exists.
    std::optional<InstanceLock> lock_;
    std::unique_ptr<InstanceServer> server_;
    std::vector<Handover> received_;
    // Whether the instance takes what is handed over (it does not while it ends).
    bool taking_ = true;
};

TEST_F(InstanceServerTest, AcknowledgesAndDeliversAHandOver) {
    start_server();
    const Handover handover{"/work", {"tallowin://c/w1/c1"}};

    const auto result = hand_over_from_thread(encode_handover(handover));

    ASSERT_TRUE(result) << result.error().text;
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0], handover);
}

TEST_F(InstanceServerTest, ReplacesTheSocketACrashedInstanceLeftBehind) {
    {
        // A bound socket whose owner went away: the file stays and refuses connections.
        UniqueFd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        const auto address = unix_socket_address(socket_);
        ASSERT_TRUE(address);
        ASSERT_EQ(
            ::bind(stale.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(socket_));
    // Binding to a path that exists fails with EADDRINUSE, so a server that starts and answers
    // here has replaced the leftover file.
    start_server();

    EXPECT_TRUE(hand_over_from_thread(encode_handover({"/", {}})));
    EXPECT_EQ(received_.size(), 1u);
}

TEST_F(InstanceServerTest, AnswersNothingToAMalformedMessage) {
    start_server();
    // Valid JSON in a complete line, but cwd is a number: decoding fails, the callback is not
    // reached and the client sees only a closed connection.
    const auto result = hand_over_from_thread("{\"cwd\": 3}\n");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text,
              "the running instance closed the connection without acknowledging");
    EXPECT_TRUE(received_.empty());
}

// The size limit, not the deadline, closes it: the server here would wait for the rest far
// longer than the launch does.
TEST_F(InstanceServerTest, ClosesAConnectionThatSendsTooMuch) {
    start_server(std::chrono::hours(1));
    // The text holds no newline, so the message never completes, however much of it is read.
    const auto result = hand_over_from_thread(std::string(kMaxHandoverBytes + 10, 'x'), 30s);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().untaken) << "not closed by the server: " << result.error().text;
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(log_.lines(),
              std::vector<std::string>{"single instance: ignored an oversized hand-over"});
}

TEST_F(InstanceServerTest, ClosesAConnectionThatStaysSilent) {
    start_server();
    std::promise<ssize_t> got;
    std::thread client([&] {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
        const auto address = unix_socket_address(socket_);
        (void)::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
        char byte = 0;
        got.set_value(::recv(fd.get(), &byte, 1, 0));
    });
    auto answer = got.get_future();
    EXPECT_TRUE(pump_until([&] { return answer.wait_for(0s) == std::future_status::ready; },
                           kHandoverDeadline + 2s));
    client.join();
    // recv returns 0 when the peer has closed the stream; an answer would give 1 and a failure -1.
    EXPECT_EQ(answer.get(), 0) << "closed after the deadline, without an answer";
}

TEST_F(InstanceServerTest, RefusesAConnectionFromAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    // mkdtemp left the directory at 0700. Opening it and, below, the socket file lets the other
    // user connect, so the refusal comes from the server's check of the peer and not from file
    // permissions.
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    start_server();
    ASSERT_EQ(::chmod(socket_.c_str(), 0777), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit in every case, so it never returns into the test framework or
    // runs the fixture's TearDown, which would delete the parent's directory. Code 3 means the
    // user could not be changed, 1 no acknowledgement, 0 an acknowledgement.
    if (child == 0) {
        if (::setuid(65534) != 0) {
            ::_exit(3);
        }
        ::_exit(hand_over(socket_, encode_handover({"/", {"x"}}), 2000ms) ? 0 : 1);
    }
    int status = 0;
    // WNOHANG keeps the main context running between checks; a blocking wait would stall the
    // server the child is talking to. If the child does not end in time, status stays 0 and the
    // check for exit code 1 fails.
    pump_until([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 5s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the other user's launch gets no acknowledgement";
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(log_.lines(),
              std::vector<std::string>{"single instance: refused a connection from another user"});
}

TEST_F(InstanceServerTest, TheServerRemovesItsSocketWhenItGoes) {
    start_server();
    server_.reset();
    EXPECT_FALSE(std::filesystem::exists(socket_));
}

TEST_F(InstanceServerTest, AHandOverTheInstanceDoesNotTakeIsLeftUntaken) {
    taking_ = false;
    start_server();
    const auto result = hand_over_from_thread(encode_handover({"/", {"tallowin://c/w1/c1"}}));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().untaken);
    // The callback saw the message once, yet the client was told it is untaken: delivery alone is
    // no acknowledgement.
    EXPECT_EQ(received_.size(), 1u);
}

// An instance that is ending takes no hand-over and then lets its lock go: the launch that
// meanwhile tried to hand itself over becomes the running instance, with its own arguments.
TEST_F(InstanceServerTest, ALaunchDuringAnotherInstancesEndBecomesTheRunningInstance) {
    taking_ = false;
    start_server();
    auto claimed = std::async(std::launch::async, [this] {
        return claim_or_hand_over(paths(), encode_handover({"/", {"tallowin://c/w1/c1"}}), 20s);
    });
    // Waiting for the hand-over proves that the launch found the lock held before it is released
    // below.
    ASSERT_TRUE(pump_until([this] { return !received_.empty(); }, 5s)) << "no hand-over came";
    server_.reset();
    lock_.reset();

    // No pumping is needed here: the server is gone, and the launch only has to obtain the freed
    // lock.
    auto result = claimed.get();
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_TRUE(result->has_value()) << "the launch did not take the lock";
}

TEST_F(InstanceServerTest, ALaunchHandsItselfOverToAnInstanceThatTakesIt) {
    start_server();
    auto claimed = std::async(std::launch::async, [this] {
        return claim_or_hand_over(paths(), encode_handover({"/", {"x"}}), 20s);
    });
    pump_until([&] { return claimed.wait_for(0s) == std::future_status::ready; }, 5s);
    auto result = claimed.get();
    ASSERT_TRUE(result) << result.error().text;
    // An empty optional means the launch handed itself over; a value would be the lock, making it
    // the running instance.
    EXPECT_FALSE(result->has_value());
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].args, std::vector<std::string>{"x"});
}

TEST_F(InstanceServerTest, AClaimGivesUpAtTheDeadlineWhileTheInstanceTakesNothing) {
    taking_ = false;
    start_server();
    auto claimed = std::async(std::launch::async, [this] {
        return claim_or_hand_over(paths(), encode_handover({"/", {}}), 300ms);
    });
    pump_until([&] { return claimed.wait_for(0s) == std::future_status::ready; }, 5s);
    auto result = claimed.get();
    ASSERT_FALSE(result);
    // NotTaken tells an instance that kept declining from a lock file that could not be used,
    // which is Unavailable.
    EXPECT_EQ(result.error().kind, ClaimError::Kind::NotTaken);
}

TEST_F(InstanceDirTest, AClaimWithoutAUsableLockFileIsUnavailable) {
    // The directory "missing" is never created, so no lock file can be opened in it.
    const auto result =
        claim_or_hand_over(instance_paths(root_, "missing"), encode_handover({"/", {}}), 300ms);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ClaimError::Kind::Unavailable);
}

TEST_F(InstanceDirTest, AHandOverWithoutARunningInstanceIsUntaken) {
    const auto result = hand_over(root_ / "instance.sock", encode_handover({"/", {}}), 300ms);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().untaken);
}

TEST_F(InstanceDirTest, AHandOverToAnInstanceThatNeverAnswersFailsAtTheDeadline) {
    const auto socket = root_ / "instance.sock";
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
    const auto address = unix_socket_address(socket);
    ASSERT_TRUE(address);
    ASSERT_EQ(
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)), 0);
    // The kernel completes connections into the backlog without an accept, so the client connects
    // and then waits in vain.
    ASSERT_EQ(::listen(listener.get(), 4), 0);

    const auto started = std::chrono::steady_clock::now();
    const auto result = hand_over(socket, encode_handover({"/", {}}), 300ms);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text, "no acknowledgement within 300 ms");
    // Silence does not show whether the message was taken, unlike a refused or closed connection,
    // so it is not reported as untaken.
    EXPECT_FALSE(result.error().untaken);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
