/*
 * Brings the shell up step by step on one ShellContext. Crash recording is first, so that the
 * later steps run with it in place; the update check is last and starts only when the window was
 * built. A failed tray is logged and setup goes on, whereas a failed window ends it with that
 * error. Handlers capture the context by value, which copies references, not the objects.
 */
#include "setup.hpp"

#include <string>

#include <fmt/format.h>

#include "crash_recording.hpp"
#include "deep_links.hpp"
#include "language.hpp"
#include "main_window_events.hpp"
#include "panic.hpp"
#include "tray.hpp"
#include "webview_policies.hpp"

namespace tallowin::desktop {

namespace {

void log_start(const ShellContext& context) {
    const std::string& account = context.shell.account;
    // The account is empty when the server address was refused.
    context.log.line(
        fmt::format("starting; account={}", account.empty() ? "<no server configured>" : account));
}

void start_deep_link_intake(const ShellContext& context) {
    // Listening begins before the launch links are routed, so a link event arriving during that
    // work already finds its listener.
    context.app.listen(kDeepLinkEvent, [context](std::string_view payload) {
        on_deep_link_event(context, payload);
    });
    route_launch_urls(context);
}

platform::Result<> build_main_window(const ShellContext& context,
                                     const manifest::HostingManifest& manifest) {
    if (manifest.windows.empty()) {
        panic("a window config named `main`");
    }
    // With a refused address the window is still built, with an empty origin passed to its
    // handlers.
    const auto& config = context.shell.config;
    platform::Result<platform::Window*> window = context.app.build_window(
        manifest.windows.front(), main_window_handlers(context, config ? config->origin : ""));
    if (!window) {
        return std::unexpected(window.error());
    }
    platform::Window& main = **window;
    // The handler keeps a reference to the window, so the window must outlive it.
    main.on_event([context, &main](const platform::WindowEvent& event) {
        on_main_window_event(context, main, event);
    });
    return {};
}

}  // namespace

platform::Result<> setup(const ShellContext& context, const manifest::HostingManifest& manifest,
                         const UpdateCheckStarter& start_update_check) {
    setup_crash_recording(context.app, context.shell, context.env, context.log);
    log_start(context);
    start_deep_link_intake(context);

    const core::Language language = tray_language(context.app.preferred_languages());
    if (platform::Result<platform::Tray*> tray =
            build_main_tray(context, language, manifest.default_icon);
        !tray) {
        // As on a desktop without a tray host: no tray, and closing the window quits.
        context.log.line(
            fmt::format("tray not shown: {}; closing the window quits", tray.error().text));
    }
    if (platform::Result<> window = build_main_window(context, manifest); !window) {
        return window;
    }
    start_update_check(context.app);
    return {};
}

}  // namespace tallowin::desktop
