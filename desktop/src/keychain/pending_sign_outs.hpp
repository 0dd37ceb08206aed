#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// The sign-outs the keychain has not carried out yet. A sign-out's removal may wait behind a
// store that hangs, and the process may end before it runs while that store still completes in
// the keychain: the next start would then restore the session signed out of. So a sign-out is
// written to a file before the page hears it done, and taken off once the keychain holds what a
// later request left there; the next start carries out what it finds before it reads the
// session. Without a file (no data directory) they are kept for the run only.
//
// Each request to the keychain carries the record's generation at the time it was asked; a
// sign-out asked later moves the generation on, so an older request never takes it off.
//
// Threads: every method may be called from any thread; file writes happen under the lock.
namespace tallowin::desktop {

inline constexpr std::string_view kPendingSignOutsFileName = "pending-sign-outs";

class PendingSignOuts {
  public:
    // Takes in the sign-outs kept in `file` by earlier runs (a missing or unreadable file holds
    // none) and keeps the record there from now on.
    void keep_in(std::filesystem::path file);

    // Records a sign-out of `account` (on disk before it returns) and answers the generation
    // its removal carries.
    std::uint64_t add(const std::string& account);
    // The generation a request asked now carries.
    std::uint64_t generation() const;
    bool contains(const std::string& account) const;
    // The keychain now holds what a request of `generation` left for `account`: its sign-out
    // is carried out, unless another was asked since.
    void settle(const std::string& account, std::uint64_t generation);

  private:
    void save() const;

    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> file_;
    std::set<std::string, std::less<>> accounts_;
    std::uint64_t generation_ = 0;
};

}  // namespace tallowin::desktop
