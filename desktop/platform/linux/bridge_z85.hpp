#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/platform.hpp"

// Z85, the printable encoding of ZeroMQ's RFC 32: every four bytes, read as one big-endian
// number, become five characters of an 85-letter alphabet that needs no escaping in a script's
// string literal. Pure function; safe on any thread.
namespace tallowin::desktop::linux_platform {

// An error when the number of bytes is not a multiple of four.
platform::Result<std::string> z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace tallowin::desktop::linux_platform
