#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "replies.hpp"
#include "shell_context.hpp"
#include "state.hpp"

// The bodies of the small page commands that live with the dispatcher. Main thread; each
// holds a lock of the Shell only for its own step, never across a call into the platform.
namespace tallowin::desktop {

// Stores the unread count in `Shell.badge`, then sets the main window's badge label (an empty
// label for 0 clears it) and the tray "main" tooltip in the language the user prefers now.
// A missing window or tray skips its step; their errors are dropped.
void badge_set(const ShellContext& context, std::uint32_t count);

// The ShellConfig of the configured server, with the installed font-stack families once their
// query has answered (waited for briefly), or "config: {}" with the kind of the error that
// refused its address.
std::expected<ShellConfig, std::string> shell_config(const Shell& shell);

// Marks the page ready and delivers the held deep links to it, oldest first, after the line
// "ready ms={} held_links={}"; the reply also tells whether the keychain is down and which
// update is kept for installation.
ReadyReply shell_ready(const ShellContext& context);

}  // namespace tallowin::desktop
