#include "notify.hpp"

#include <expected>
#include <variant>

#include <fmt/format.h>

#include "tallowin/core/deeplink.hpp"
#include "tallowin/core/text_cleanup.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {

namespace {

// The link when it is a conversation link; invitations, sign-in links and malformed texts give
// nothing.
std::optional<core::DeepLink> conversation_link(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    std::expected<core::DeepLink, core::DeepLinkError> link = core::parse_deep_link(*text);
    if (!link || !std::holds_alternative<core::Conversation>(*link)) {
        return std::nullopt;
    }
    return std::move(*link);
}

}  // namespace

bool notify_show(const ShellContext& context, const NotifyRequest& request) {
    if (context.env.get(kNoNotifyVariable)) {
        return false;
    }
    const std::string body = core::sanitize_notification_text(request.body, kNotifyBodyLimit);
    if (body.empty()) {
        return false;
    }
    std::string title = core::sanitize_notification_text(request.title, kNotifyTitleLimit);
    if (title.empty()) {
        title = kFallbackNotifyTitle;
    }
    const std::optional<core::DeepLink> link = conversation_link(request.link);
    if (!context.env.get(kNotifyPretendVariable)) {
        context.app.show_notification(title, body);
    }
    context.log.line(
        fmt::format("notification requested title_chars={} body_chars={} link={} shown={}",
                    core::count_chars(title), core::count_chars(body),
                    link ? core::write_redacted_link(*link) : std::string("none"), "true"));

    std::optional<NotifyLink::Stored> stored;
    if (link) {
        stored = NotifyLink::Stored{core::write_link_url(*link), context.shell.ms_since_start()};
    }
    context.shell.notify_link.with([&stored](NotifyLink& slot) { slot.link = std::move(stored); });
    return true;
}

}  // namespace tallowin::desktop
