#pragma once

#include <string>
#include <vector>

#include "platform/platform.hpp"

// The installed font families, from fontconfig's list of faces (a list, not a match: no
// substitution rule of the configuration applies). Uses the process's default configuration,
// the one the toolkit's own text uses, so it honours FONTCONFIG_FILE and the user's font
// directories. Threads: any, off the main thread.
namespace tallowin::desktop::linux_platform {

class FontconfigCatalog final : public platform::FontCatalog {
  public:
    platform::Result<std::vector<std::string>> installed_families() override;
};

}  // namespace tallowin::desktop::linux_platform
