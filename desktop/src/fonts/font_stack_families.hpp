#pragma once

#include <span>
#include <string_view>

namespace tallowin::desktop {

// The font families the page's font stacks name, in the stacks' order, without the generic
// families. Generated at build time from the theme's tokens.
std::span<const std::string_view> font_stack_families();

}  // namespace tallowin::desktop
