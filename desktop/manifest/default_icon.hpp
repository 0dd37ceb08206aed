#pragma once

#include <cstdint>
#include <span>

namespace tallowin::desktop::manifest {

// The default window icon is square, this many pixels on a side.
inline constexpr std::uint32_t kDefaultIconSide = 32;

// The default window icon's pixels: RGBA, 8 bits per channel, rows top to bottom, so
// kDefaultIconSide * kDefaultIconSide * 4 bytes. Drawn when the executable is built.
std::span<const std::uint8_t> default_icon_rgba();

}  // namespace tallowin::desktop::manifest
