#pragma once

#include <span>
#include <string>

#include "tallowin/core/unread_labels.hpp"

namespace tallowin::desktop {

// Whether the tray speaks English: true unless the first preferred language's primary subtag
// (the text before the first '-', '_' or '.') is "ko" in any ASCII case. No language, an empty
// or an ill-formed first entry also give English.
bool use_english(std::span<const std::string> preferred_languages);

// The tray's language: English when `use_english` says so, else Korean.
core::Language tray_language(std::span<const std::string> preferred_languages);

}  // namespace tallowin::desktop
