#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

// The event listeners the page of one view registered through the bridge script's `listen`:
// for each event name, the ids the script gave its handlers. A new page starts with none.
//
// Threads: main thread only.
namespace tallowin::desktop::linux_platform {

class PageListeners {
  public:
    // Ascending.
    std::vector<std::uint32_t> ids_for(std::string_view event) const;
    void clear() { by_event_.clear(); }

    // "plugin:event|listen" with {event, handler}: records the handler id for the event and
    // answers it. The answer is the reply's JSON text, or the error text for the page.
    std::expected<std::string, std::string> listen(const platform::CommandCall& call);
    // "plugin:event|unlisten" with {event, eventId}: forgets it (an unknown id is no error) and
    // answers null.
    std::expected<std::string, std::string> unlisten(const platform::CommandCall& call);

  private:
    std::map<std::string, std::set<std::uint32_t>, std::less<>> by_event_;
};

}  // namespace tallowin::desktop::linux_platform
