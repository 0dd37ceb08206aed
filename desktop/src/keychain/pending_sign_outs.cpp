#include "pending_sign_outs.hpp"

#include <fstream>
#include <system_error>
#include <utility>

#include "disk_flush.hpp"

namespace tallowin::desktop {

void PendingSignOuts::keep_in(std::filesystem::path file) {
    std::ifstream in(file);
    const std::lock_guard lock(mutex_);
    for (std::string account; std::getline(in, account);) {
        if (!account.empty()) {
            accounts_.insert(std::move(account));
        }
    }
    file_ = std::move(file);
}

std::uint64_t PendingSignOuts::add(const std::string& account) {
    const std::lock_guard lock(mutex_);
    accounts_.insert(account);
    save();
    return ++generation_;
}

std::uint64_t PendingSignOuts::generation() const {
    const std::lock_guard lock(mutex_);
    return generation_;
}

bool PendingSignOuts::contains(const std::string& account) const {
    const std::lock_guard lock(mutex_);
    return accounts_.contains(account);
}

void PendingSignOuts::settle(const std::string& account, std::uint64_t generation) {
    const std::lock_guard lock(mutex_);
    if (generation == generation_ && accounts_.erase(account) != 0) {
        save();
    }
}

// Best effort: a file that cannot be written leaves the record for this run only. The new record
// is on disk before it replaces the old one, and the replacement (or the removal) before this
// returns, so that a power cut keeps one whole record.
void PendingSignOuts::save() const {
    if (!file_) {
        return;
    }
    std::error_code error;
    if (accounts_.empty()) {
        if (std::filesystem::remove(*file_, error)) {
            static_cast<void>(flush_to_disk(file_->parent_path()));
        }
        return;
    }
    std::filesystem::create_directories(file_->parent_path(), error);
    std::filesystem::path temp = *file_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const std::string& account : accounts_) {
            out << account << '\n';
        }
        if (!out.flush()) {
            return;
        }
    }
    // A failed flush still replaces the record: the next start reads it unless the system
    // itself goes down first.
    static_cast<void>(flush_to_disk(temp));
    std::filesystem::rename(temp, *file_, error);
    if (!error) {
        static_cast<void>(flush_to_disk(file_->parent_path()));
    }
}

}  // namespace tallowin::desktop
