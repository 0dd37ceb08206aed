#pragma once

#include <cstdint>
#include <string>

// The unread count as the dock badge and the tray show it. Pure; safe from any thread.
namespace tallowin::core {

// The languages of the tray's texts.
enum class Language { English, Korean };

// The dock badge for an unread count: "" for 0, the number up to 99, "99+" above.
std::string badge_label(std::uint32_t count);

// The tray tooltip for an unread count.
std::string tray_tooltip(Language language, std::uint32_t count);

}  // namespace tallowin::core
