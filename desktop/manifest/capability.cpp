/*
 * Decides a bridge call by looking its command up twice in the manifest's capability: a hit in the
 * denied list ends the matter before the allowed list is read.
 */
#include "manifest/capability.hpp"

#include <algorithm>

namespace tallowin::desktop::manifest {

namespace {

// "*" is special only as the whole pattern; anything else is compared literally.
bool window_matches(std::string_view pattern, std::string_view label) {
    return pattern == "*" || pattern == label;
}

}  // namespace

CapabilityDecision capability_allows(const HostingManifest& manifest, std::string_view command,
                                     std::string_view window_label, bool page_is_app_origin) {
    const Capability& capability = manifest.capability;
    if (std::ranges::find(capability.denied, command) != capability.denied.end()) {
        return CapabilityDecision::NotAllowed;
    }
    // Only the first entry found counts, so a second one for the same command would have no
    // effect.
    const auto entry = std::ranges::find(capability.allowed, command, &CapabilityEntry::command);
    if (entry == capability.allowed.end() || !window_matches(entry->window_pattern, window_label) ||
        (entry->app_origin_only && !page_is_app_origin)) {
        return CapabilityDecision::NotAllowed;
    }
    return CapabilityDecision::Allowed;
}

}  // namespace tallowin::desktop::manifest
