/*
 * Maps the facts of one bridge call to a verdict and keeps no state. gate_call returns at the
 * first check that settles the matter, so the capability is consulted only for a call with the
 * right key from the main window's own page.
 */
#include "platform/linux/bridge_gate.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "manifest/capability.hpp"
#include "platform/linux/app_page_uri.hpp"
#include "platform/linux/bridge_scripts.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

constexpr std::string_view kMainLabel = "main";
constexpr std::string_view kPluginPrefix = "plugin:";

// True for a mention in either list, so a command granted under other conditions counts as named
// too.
bool capability_names(const manifest::Capability& capability, std::string_view command) {
    return std::ranges::find(capability.denied, command) != capability.denied.end() ||
           std::ranges::find(capability.allowed, command, &manifest::CapabilityEntry::command) !=
               capability.allowed.end();
}

}  // namespace

GateVerdict gate_call(const manifest::HostingManifest& manifest, const GateCall& call) {
    if (!call.key_matches) {
        return GateVerdict::Drop;
    }
    const bool own_page = is_app_page_uri(call.page_uri);
    if (call.window_label != kMainLabel || !own_page) {
        return GateVerdict::Refuse;
    }
    const bool granted =
        manifest::capability_allows(manifest, call.command, call.window_label, own_page) ==
        manifest::CapabilityDecision::Allowed;
    if (!granted) {
        // Without a grant, "plugin:foo" is refused even if no list mentions it, while plain "foo"
        // is refused only if one does.
        const bool named = call.command.starts_with(kPluginPrefix) ||
                           capability_names(manifest.capability, call.command);
        return named ? GateVerdict::Refuse : GateVerdict::Dispatch;
    }
    // Tested after the grant, so the two event commands need the capability's permission as well.
    if (call.command == kListenCommand) {
        return GateVerdict::Listen;
    }
    if (call.command == kUnlistenCommand) {
        return GateVerdict::Unlisten;
    }
    return GateVerdict::Dispatch;
}

std::string gate_refusal(std::string_view command) {
    return fmt::format("Command {} not allowed by ACL", command);
}

}  // namespace tallowin::desktop::linux_platform
