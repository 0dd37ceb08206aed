#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.hpp"

// The per-launch invoke key of the command bridge: 16 bytes from the system's random source,
// written as 20 Z85 characters. The page's bridge script holds it in a closure and sends it
// with every call; a call without it never reaches a command.
//
// Threads: an immutable value once made; `matches` may be called from any thread.
namespace tallowin::desktop::linux_platform {

class InvokeKey {
  public:
    static constexpr std::size_t kBytes = 16;

    // A fresh key from getrandom(2); an error when the random source fails.
    static platform::Result<InvokeKey> generate();
    // The key these bytes make.
    static InvokeKey from_bytes(const std::array<std::uint8_t, kBytes>& bytes);

    // The 20 characters the page sends.
    const std::string& text() const { return text_; }

    // Compares in time that does not depend on where `candidate` first differs.
    bool matches(std::string_view candidate) const;

  private:
    explicit InvokeKey(std::string text) : text_(std::move(text)) {}

    std::string text_;
};

}  // namespace tallowin::desktop::linux_platform
