#include "keychain_call.hpp"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "alternate_signal_stack.hpp"

namespace tallowin::desktop {

namespace {

constexpr const char* kThreadName = "blocking-call";

struct Job {
    std::function<KeychainAnswer()> operation;
    std::shared_ptr<std::promise<KeychainAnswer>> answer;
};

// The monotonic deadline `timeout` after `start`, or nothing when it lies beyond the clock.
std::optional<std::chrono::steady_clock::time_point> deadline_after(
    std::chrono::steady_clock::time_point start, std::chrono::milliseconds timeout) {
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::time_point::max() - start);
    if (timeout > room) {
        return std::nullopt;
    }
    return start + timeout;
}

// Runs the job's operation; its answer, or the exception it threw.
struct Outcome {
    std::optional<KeychainAnswer> answer;
    std::exception_ptr failure;
};

Outcome run_operation(const Job& job) {
    Outcome outcome;
    try {
        outcome.answer.emplace(job.operation());
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return outcome;
}

void fulfil(Job& job, Outcome outcome) {
    if (outcome.answer) {
        job.answer->set_value(std::move(*outcome.answer));
    } else {
        job.answer->set_exception(outcome.failure);
    }
}

}  // namespace

// An account is in `waiting` while its thread runs; the front job is the one running.
struct KeychainQueue::Lanes {
    std::mutex mutex;
    std::map<std::string, std::deque<Job>> waiting;
    // Notified whenever an account's lane empties.
    std::condition_variable lane_emptied;

    // Queues the job; starts the account's thread when it had nothing to do. False when that
    // thread could not be started (the job is then dropped again).
    static bool queue(const std::shared_ptr<Lanes>& lanes, const std::string& account, Job job) {
        std::lock_guard lock(lanes->mutex);
        std::deque<Job>& lane = lanes->waiting[account];
        lane.push_back(std::move(job));
        if (lane.size() > 1) {
            return true;
        }
        try {
            std::thread(run_lane, lanes, account).detach();
        } catch (const std::system_error&) {
            lanes->waiting.erase(account);
            lanes->lane_emptied.notify_all();
            return false;
        }
        return true;
    }

    // The job leaves the lane before its answer is given, so a caller that has its answer
    // finds nothing of it unfinished.
    static void run_lane(const std::shared_ptr<Lanes>& lanes, const std::string& account) {
        ::pthread_setname_np(::pthread_self(), kThreadName);
        const auto signal_stack = AlternateSignalStack::for_this_thread();
        for (;;) {
            std::unique_lock lock(lanes->mutex);
            Job job = std::move(lanes->waiting.at(account).front());
            lock.unlock();
            Outcome outcome = run_operation(job);
            lock.lock();
            std::deque<Job>& lane = lanes->waiting.at(account);
            lane.pop_front();
            const bool last = lane.empty();
            if (last) {
                lanes->waiting.erase(account);
                lanes->lane_emptied.notify_all();
            }
            lock.unlock();
            fulfil(job, std::move(outcome));
            if (last) {
                return;
            }
        }
    }
};

KeychainQueue::KeychainQueue() : lanes_(std::make_shared<Lanes>()) {}

std::optional<std::future<KeychainAnswer>> KeychainQueue::start(
    const std::string& account, std::function<KeychainAnswer()> operation) {
    auto answer = std::make_shared<std::promise<KeychainAnswer>>();
    std::future<KeychainAnswer> awaited = answer->get_future();
    if (!Lanes::queue(lanes_, account, Job{std::move(operation), std::move(answer)})) {
        return std::nullopt;
    }
    return awaited;
}

std::expected<KeychainAnswer, KeychainFailure> KeychainQueue::await(
    std::future<KeychainAnswer>& answer, std::chrono::milliseconds timeout) {
    const auto deadline = deadline_after(std::chrono::steady_clock::now(), timeout);
    if (deadline) {
        if (answer.wait_until(*deadline) != std::future_status::ready) {
            return std::unexpected(KeychainFailure::TimedOut);
        }
    }
    try {
        return answer.get();
    } catch (...) {
        // The operation's exception, or the broken promise of a job that never answered.
        return std::unexpected(KeychainFailure::Panicked);
    }
}

bool KeychainQueue::wait_until_idle(std::chrono::milliseconds limit,
                                    const std::function<void()>& on_wait) {
    std::unique_lock lock(lanes_->mutex);
    if (!lanes_->waiting.empty() && on_wait) {
        on_wait();
    }
    return lanes_->lane_emptied.wait_for(lock, limit, [this] { return lanes_->waiting.empty(); });
}

std::expected<KeychainAnswer, KeychainFailure> KeychainQueue::call(
    const std::string& account, std::chrono::milliseconds timeout,
    std::function<KeychainAnswer()> operation) {
    std::optional<std::future<KeychainAnswer>> answer = start(account, std::move(operation));
    if (!answer) {
        return std::unexpected(KeychainFailure::Unavailable);
    }
    return await(*answer, timeout);
}

}  // namespace tallowin::desktop
