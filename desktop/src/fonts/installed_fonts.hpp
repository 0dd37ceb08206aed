#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

// Which of the page's font-stack families this machine has. The page leaves the others out of
// its stacks inside the desktop: the engine asks the system about every named family it reaches
// at every size and weight, and a family that is not installed costs a walk through the
// system's whole fallback list each time.
namespace tallowin::desktop {

// The families of `named` that `installed` holds, in `named`'s order and spelling. Names are
// compared as the font system compares them: ignoring ASCII case and blanks.
std::vector<std::string> installed_of(std::span<const std::string_view> named,
                                      std::span<const std::string> installed);

// The answer of the query begun at start. Threads: any.
class InstalledFonts {
  public:
    // `on_wait` is told, under the object's lock, each time a `get` is about to wait for an
    // answer that has not come: a seam through which a test answers while a `get` waits. It
    // must not call back into this object.
    explicit InstalledFonts(std::function<void()> on_wait = {});

    // Marks the query begun: from now on `get` waits for its answer.
    void begin();
    // Records the answer (or that there is none) and wakes those waiting; later calls are
    // ignored.
    void answer(std::optional<std::vector<std::string>> families);
    // The families, waiting at most `wait` for a begun query's answer; nothing when no query
    // began, when the answer has not come in time, or when the query failed.
    std::optional<std::vector<std::string>> get(std::chrono::milliseconds wait) const;

  private:
    std::function<void()> on_wait_;
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    bool begun_ = false;
    bool done_ = false;
    std::optional<std::vector<std::string>> families_;
};

// Asks `catalog` for the installed families, once, and answers `fonts` with those of `named`;
// a failed query is logged and answers nothing. Blocks: call it off the main thread, after
// `fonts.begin()`.
void query_installed_fonts(platform::FontCatalog& catalog, std::span<const std::string_view> named,
                           InstalledFonts& fonts, platform::Log& log);

}  // namespace tallowin::desktop
