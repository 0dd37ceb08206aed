#pragma once

#include <expected>
#include <string>

// A system library opened when it is first needed rather than with the executable: what only
// the updater uses is not loaded, relocated and initialised on every start.
namespace tallowin::desktop::updater {

class SharedLibrary {
  public:
    // Opens `soname` (for example "libcurl.so.4"); the text of the loader's error when it fails.
    static std::expected<SharedLibrary, std::string> open(const char* soname);

    // Points `function` at the library's function `name`, or at nothing when it is missing;
    // `bound` then names the first missing one.
    template <typename Function>
    void bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(find(name));
        if (function == nullptr && missing_.empty()) {
            missing_ = name;
        }
    }

    // Whether every `bind` found its function; otherwise the error naming the first missing.
    std::expected<void, std::string> bound() const;

  private:
    SharedLibrary(void* handle, std::string soname);
    void* find(const char* name) const;

    // Never closed: the functions stay in use for the rest of the process.
    void* handle_;
    std::string soname_;
    std::string missing_;
};

}  // namespace tallowin::desktop::updater
