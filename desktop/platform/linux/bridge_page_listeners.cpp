/*
 * Keeps a set of handler ids for each event name. Both commands check their arguments before
 * touching the map, so a failed call changes nothing.
 */
#include "platform/linux/bridge_page_listeners.hpp"

#include "command_args.hpp"

namespace tallowin::desktop::linux_platform {

std::vector<std::uint32_t> PageListeners::ids_for(std::string_view event) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    const auto found = by_event_.find(event);
    if (found == by_event_.end()) {
        return {};
    }
    return {found->second.begin(), found->second.end()};
}

std::expected<std::string, std::string> PageListeners::listen(const platform::CommandCall& call) {
    const CommandArgs args(call);
    auto event = args.string("event");
    if (!event) {
        return std::unexpected(event.error());
    }
    const auto id = args.u32("handler");
    if (!id) {
        return std::unexpected(id.error());
    }
    // Creates the event's set on first use; a repeated id leaves it unchanged.
    by_event_[std::move(*event)].insert(*id);
    // Decimal digits are already valid JSON, so id 7 is answered as "7".
    return std::to_string(*id);
}

std::expected<std::string, std::string> PageListeners::unlisten(const platform::CommandCall& call) {
    const CommandArgs args(call);
    const auto event = args.string("event");
    if (!event) {
        return std::unexpected(event.error());
    }
    const auto id = args.u32("eventId");
    if (!id) {
        return std::unexpected(id.error());
    }
    if (const auto found = by_event_.find(*event); found != by_event_.end()) {
        found->second.erase(*id);
        // An event without ids is removed, so the map holds no empty sets.
        if (found->second.empty()) {
            by_event_.erase(found);
        }
    }
    return std::string("null");
}

}  // namespace tallowin::desktop::linux_platform
