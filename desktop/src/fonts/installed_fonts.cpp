/*
 * Matches the named font families against the installed ones and passes the result from the
 * querying thread to those waiting for it. The query answers on failure too, so waiters wake early
 * instead of sitting out their time. A get that runs before begin returns at once with nothing, so
 * begin has to come first.
 */
#include "installed_fonts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace tallowin::desktop {

namespace {

// A family name as the font system matches it: ASCII letters folded, blanks dropped.
std::string folded(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (const char c : name) {
        if (c == ' ') {
            continue;
        }
        // Bytes outside A to Z pass unchanged: "Noto Sans" becomes "notosans", while accented
        // letters keep their case.
        key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return key;
}

}  // namespace

std::vector<std::string> installed_of(std::span<const std::string_view> named,
                                      std::span<const std::string> installed) {
    std::vector<std::string> keys;
    keys.reserve(installed.size());
    for (const std::string& family : installed) {
        keys.push_back(folded(family));
    }
    // The binary search below needs sorted keys.
    std::ranges::sort(keys);
    std::vector<std::string> present;
    for (const std::string_view family : named) {
        if (std::ranges::binary_search(keys, folded(family))) {
            present.emplace_back(family);
        }
    }
    return present;
}

InstalledFonts::InstalledFonts(std::function<void()> on_wait) : on_wait_(std::move(on_wait)) {}

void InstalledFonts::begin() {
    std::lock_guard lock(mutex_);
    begun_ = true;
}

void InstalledFonts::answer(std::optional<std::vector<std::string>> families) {
    {
        std::lock_guard lock(mutex_);
        if (done_) {
            return;
        }
        done_ = true;
        families_ = std::move(families);
    }
    // Notified after the lock is released, so a woken thread does not run straight into a held
    // mutex.
    answered_.notify_all();
}

std::optional<std::vector<std::string>> InstalledFonts::get(std::chrono::milliseconds wait) const {
    std::unique_lock lock(mutex_);
    if (begun_) {
        if (!done_ && on_wait_) {
            on_wait_();
        }
        // Releases the mutex while waiting, which lets answer store its result. The condition
        // ignores spurious wakes and returns at once when the answer is already there.
        answered_.wait_for(lock, wait, [this] { return done_; });
    }
    return families_;
}

void query_installed_fonts(platform::FontCatalog& catalog, std::span<const std::string_view> named,
                           InstalledFonts& fonts, platform::Log& log) {
    const platform::Result<std::vector<std::string>> installed = catalog.installed_families();
    if (!installed) {
        log.line(fmt::format("font families unknown: {}", installed.error().text));
        fonts.answer(std::nullopt);
        return;
    }
    // An empty list means that none of the named families is installed, unlike nullopt, which
    // means unknown.
    fonts.answer(installed_of(named, *installed));
}

}  // namespace tallowin::desktop
