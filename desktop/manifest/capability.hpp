#pragma once

#include <string_view>

#include "manifest/hosting_manifest.hpp"

// Whether a bridge call may reach the dispatcher, by the manifest's capability. Pure function of
// its arguments; safe on any thread.
namespace tallowin::desktop::manifest {

enum class CapabilityDecision { Allowed, NotAllowed };

// A denied command is refused first; otherwise the command's allowed entry decides: its window
// pattern must match `window_label` and, for the local context, the calling page must be of the
// application's own origin. A command without an entry is refused.
CapabilityDecision capability_allows(const HostingManifest& manifest, std::string_view command,
                                     std::string_view window_label, bool page_is_app_origin);

}  // namespace tallowin::desktop::manifest
