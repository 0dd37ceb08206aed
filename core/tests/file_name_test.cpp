#include "tallowin/core/file_name.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace tallowin::core {
namespace {

TEST(SplitFileExtension, SplitsAtTheLastDot) {
    struct Case {
        std::string_view name;
        std::string_view stem;
        std::string_view extension;
    };
    const std::vector<Case> cases = {
        {".bashrc", ".bashrc", ""},
        {"a.tar.gz", "a.tar", ".gz"},
        {"noext", "noext", ""},
        {"a.", "a", "."},
        {"a", "a", ""},
        {"", "", ""},
        {"..cfg", ".", ".cfg"},
        {"r\u00E9sum\u00E9.pdf", "r\u00E9sum\u00E9", ".pdf"},
    };
    for (const Case& c : cases) {
        const FileNameParts parts = split_file_extension(c.name);
        EXPECT_EQ(parts.stem, c.stem) << c.name;
        EXPECT_EQ(parts.extension, c.extension) << c.name;
    }
}

}  // namespace
}  // namespace tallowin::core
