#include "shell_commands.hpp"

#include <chrono>
#include <vector>

#include <fmt/format.h>

#include "deep_links.hpp"
#include "language.hpp"
#include "tallowin/core/build_info.hpp"
#include "tallowin/core/unread_labels.hpp"
#include "tray.hpp"

namespace tallowin::desktop {

namespace {

// The font query begun at start has answered long before the page asks, unless the font
// system is building its cache; the page then keeps its stacks as written.
constexpr std::chrono::milliseconds kInstalledFontsWait{200};

}  // namespace

void badge_set(const ShellContext& context, std::uint32_t count) {
    context.shell.badge.with([count](std::uint32_t& badge) { badge = count; });
    if (platform::Window* window = context.app.main_window()) {
        (void)window->set_badge_label(core::badge_label(count));
    }
    if (platform::Tray* tray = context.app.tray(kTrayId)) {
        (void)tray->set_tooltip(
            core::tray_tooltip(tray_language(context.app.preferred_languages()), count));
    }
}

std::expected<ShellConfig, std::string> shell_config(const Shell& shell) {
    if (!shell.config) {
        return std::unexpected(
            fmt::format("config: {}", core::config_error_name(shell.config.error())));
    }
    return ShellConfig{
        .server_origin = shell.config->origin,
        .api_base = shell.config->api_base,
        .ws_base = shell.config->ws_base,
        .version = core::build_info::kVersion,
        .platform = core::build_info::kPlatformName,
        .installed_fonts = shell.fonts->get(kInstalledFontsWait),
    };
}

ReadyReply shell_ready(const ShellContext& context) {
    const std::vector<core::DeepLink> links = context.shell.links.with(
        [](core::LinkQueue& queue) { return core::take_pending_links(queue); });
    context.log.line(
        fmt::format("ready ms={} held_links={}", context.shell.ms_since_start(), links.size()));
    for (const core::DeepLink& link : links) {
        deliver_link(context, link);
    }
    return ReadyReply{
        .pending_links = links.size(),
        .secret_down = context.shell.secrets->keychain_down.load(std::memory_order_acquire),
        .pending_update = context.shell.pending_update.with(
            [](const std::optional<AvailableUpdate>& kept) -> std::optional<std::string> {
                if (!kept) {
                    return std::nullopt;
                }
                return kept->version;
            }),
    };
}

}  // namespace tallowin::desktop
