#include "tallowin/core/unread_labels.hpp"

#include <string_view>

namespace tallowin::core {

namespace {

constexpr std::uint32_t kBadgeMaximum = 99;
constexpr std::string_view kTooltipTitle = "Tallowin";

}  // namespace

std::string badge_label(std::uint32_t count) {
    if (count == 0) {
        return {};
    }
    if (count > kBadgeMaximum) {
        return std::to_string(kBadgeMaximum) + "+";
    }
    return std::to_string(count);
}

std::string tray_tooltip(Language language, std::uint32_t count) {
    if (count == 0) {
        return std::string(kTooltipTitle);
    }
    const std::string head = std::string(kTooltipTitle) + " \u2014 ";
    const std::string label = badge_label(count);
    if (language == Language::English) {
        return head + label + " unread";
    }
    return head + "안 읽음 " + label;
}

}  // namespace tallowin::core
