#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "dispatcher.hpp"
#include "platform/fake/fake_platform.hpp"
#include "shell_test_support.hpp"
#include "update_apply.hpp"

// Page commands handed to the dispatcher as the platform's command handler hands them.
namespace tallowin::desktop::testing {

// Long enough for any worker task of these tests on a loaded machine; only a fault makes a
// wait run out.
inline constexpr std::chrono::milliseconds kAnswerLimit{30000};

// Polls `reached` until it holds or the answer limit runs out; returns whether it held. For a
// state another thread brings about that the test can observe but not be told of.
template <typename Predicate>
bool wait_until(Predicate reached, std::chrono::milliseconds limit = kAnswerLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!reached()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class CommandTest : public ShellTest {
  protected:
    fake::PostedCall invoke(std::string name,
                            std::variant<std::string, platform::BytesPayload> payload = "{}") {
        fake::RecordedCall recorded = fake::make_command_call(std::move(name), std::move(payload));
        const bool handled = invoke_handler(context(), installer, recorded.call);
        return fake::PostedCall{handled, std::move(recorded.record), std::move(recorded.call)};
    }

    // The answer of a handled call, waited for when a worker gives it.
    static fake::CommandAnswer answer_of(const fake::PostedCall& posted) {
        EXPECT_TRUE(posted.handled);
        const std::optional<fake::CommandAnswer> answer = posted.record->wait(kAnswerLimit);
        EXPECT_TRUE(answer) << "the call was not answered";
        EXPECT_LE(posted.record->answers().size(), 1u) << "the call was answered twice";
        return answer.value_or(fake::CommandAnswer::rejected("<no answer>"));
    }

    fake::CommandAnswer call(std::string name,
                             std::variant<std::string, platform::BytesPayload> payload = "{}") {
        return answer_of(invoke(std::move(name), std::move(payload)));
    }

    std::shared_ptr<const UpdateInstaller> installer = std::make_shared<UpdateInstaller>();
};

inline fake::CommandAnswer resolved(std::string json) {
    return fake::CommandAnswer::resolved(std::move(json));
}

inline fake::CommandAnswer rejected(std::string text) {
    return fake::CommandAnswer::rejected(std::move(text));
}

}  // namespace tallowin::desktop::testing

namespace tallowin::desktop::fake {

inline void PrintTo(const CommandAnswer& answer, std::ostream* out) {
    *out << (answer.kind == CommandAnswer::Kind::Resolved ? "resolved " : "rejected ")
         << answer.text;
}

}  // namespace tallowin::desktop::fake
