#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell_context.hpp"

// The `notify_show` command: a desktop notification for a chat message the page chose, and the
// conversation it should open when the user brings the application forward. Main thread; the
// post itself is the platform's and is not awaited.
namespace tallowin::desktop {

// Present (whatever the value): no notification, no log line, the answer false.
inline constexpr std::string_view kNoNotifyVariable = "TALLOWIN_NO_NOTIFY";
// Present (whatever the value): everything but the post itself, and the answer true.
inline constexpr std::string_view kNotifyPretendVariable = "TALLOWIN_NOTIFY_PRETEND";

inline constexpr std::size_t kNotifyTitleLimit = 80;
inline constexpr std::size_t kNotifyBodyLimit = 240;
inline constexpr std::string_view kFallbackNotifyTitle = "Tallowin";

// The command's named arguments. Nothing depends on `tag` yet; it is accepted so the page may
// send its conversation id.
struct NotifyRequest {
    std::string title;
    std::string body;
    std::optional<std::string> link;
    std::optional<std::string> tag;
};

// Cleans the title and body, posts the notification, logs the counts and keeps its conversation
// link (any other link is dropped) in `Shell.notify_link`. True when accepted (shown, or
// pretended); false when switched off or when the body is empty after clean-up, with no other
// effect.
bool notify_show(const ShellContext& context, const NotifyRequest& request);

}  // namespace tallowin::desktop
