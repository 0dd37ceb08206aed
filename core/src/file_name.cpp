#include "tallowin/core/file_name.hpp"

namespace tallowin::core {

FileNameParts split_file_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace tallowin::core
