#pragma once

#include <string_view>

// The parts of a file name. Pure; safe from any thread.
namespace tallowin::core {

// A file name split at its last '.': the extension keeps its '.'. A name without a '.', or
// whose only '.' is its first character, is all stem. Both parts view into the name.
struct FileNameParts {
    std::string_view stem;
    std::string_view extension;
};

FileNameParts split_file_extension(std::string_view name);

}  // namespace tallowin::core
