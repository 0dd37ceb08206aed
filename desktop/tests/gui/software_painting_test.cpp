/*
 * Runs software_painting_environment over a table of fake environments and checks that it answers
 * just the variables the environment lacks, so a value the user set is left alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_platform.hpp"
#include "platform/linux/software_painting.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;

TEST(SoftwarePaintingEnvironmentTest, SetsOnlyWhatTheUserLeftUnset) {
    struct Case {
        const char* what;
        fake::FakeEnvironment env;
        // Compared as a vector, so order counts: GDK_GL comes before
        // WEBKIT_DISABLE_DMABUF_RENDERER when both are missing.
        Variables expected;
    };
    const std::vector<Case> cases = {
        {"nothing set", {}, {{"GDK_GL", "disable"}, {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}}},
        {"the user's own GL choice for GTK",
         {{"GDK_GL", "gles"}},
         {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}}},
        {"the DMA-BUF renderer asked for by name, even empty",
         {{"WEBKIT_DISABLE_DMABUF_RENDERER", ""}},
         {{"GDK_GL", "disable"}}},
        {"both set", {{"GDK_GL", "always"}, {"WEBKIT_DISABLE_DMABUF_RENDERER", "0"}}, {}},
    };
    for (const auto& [what, env, expected] : cases) {
        // EXPECT rather than ASSERT, so one failing case doesn't hide the rest.
        EXPECT_EQ(software_painting_environment(env), expected) << what;
    }
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
