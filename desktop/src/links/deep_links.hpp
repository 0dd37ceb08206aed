#pragma once

#include <string_view>

#include "platform/platform.hpp"
#include "shell_context.hpp"
#include "tallowin/core/deeplink.hpp"

// Links of the application's own scheme, from the launch, from the deep-link service while
// running and from clicked notifications: checked, freed of repeats, and handed to the page at
// once or held until it is ready. Main thread only; `Shell.links` is locked only around the
// queue operation, never while logging, emitting or raising the window.
namespace tallowin::desktop {

// The deep-link service's event: its payload is a JSON array of URL strings.
inline constexpr std::string_view kDeepLinkEvent = "deep-link://new-url";
// The page's event for a link, with the payload {"url": full link text}.
inline constexpr std::string_view kLinkEvent = "shell://link";

// Routes one link text; true when it was a well-formed deep link (held, delivered or a
// duplicate), false when it was refused (and logged with its kind and byte length).
bool route_link(const ShellContext& context, std::string_view text);

// Logs the link in its redacted form and emits it in full to the page. A failed emission is
// dropped; the link is not held again.
void deliver_link(const ShellContext& context, const core::DeepLink& link);

// The launch's links, routed in order; the main window is raised once when one was well
// formed. Nothing when the platform cannot read them.
void route_launch_urls(const ShellContext& context);

// A "deep-link://new-url" event. A payload that is not a JSON array of absolute URL strings is
// ignored whole, without a log line; otherwise as `route_launch_urls`.
void on_deep_link_event(const ShellContext& context, std::string_view json_payload);

// A page load that starts makes the page not ready: links are held until its next
// `shell_ready`. A finished load changes nothing.
void on_page_load(Shell& shell, platform::PageLoadEvent event);

}  // namespace tallowin::desktop
