#pragma once

#include <string>
#include <string_view>

#include "manifest/hosting_manifest.hpp"

// What the bridge does with one call from a page, decided in this order: the invoke key; the
// calling view being the window labelled "main" with a page of the application's own origin;
// the capability of the hosting manifest. Pure function of its arguments; safe on any thread.
namespace tallowin::desktop::linux_platform {

enum class GateVerdict {
    // A missing or wrong key: no answer at all.
    Drop,
    // Answered with `gate_refusal`; no command runs.
    Refuse,
    // The platform's own event subscription commands.
    Listen,
    Unlisten,
    // To the shell's command handler, which knows the application's commands.
    Dispatch,
};

struct GateCall {
    bool key_matches = false;
    std::string_view window_label;
    // The address the calling view shows now.
    std::string_view page_uri;
    std::string_view command;
};

// A command of the window shell's own namespace ("plugin:…") passes only when the capability
// grants it; the platform serves the two event commands itself. Any other name passes unless the
// capability names it and refuses it here (denied, or granted to another window or origin); a name
// it does not know at all goes on to the command handler, which answers "Command {} not found".
GateVerdict gate_call(const manifest::HostingManifest& manifest, const GateCall& call);

// "Command {} not allowed by ACL".
std::string gate_refusal(std::string_view command);

}  // namespace tallowin::desktop::linux_platform
