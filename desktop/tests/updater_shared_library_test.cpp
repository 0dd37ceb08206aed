/*
 * Checks the loading of shared libraries at run time and the lookup of their functions. `bind()`
 * fills typed pointers one by one and `bound()` reports on them all afterwards, so a caller can
 * bind a whole row and test once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "updater/curl_library.hpp"
#include "updater/shared_library.hpp"

namespace tallowin::desktop::updater {
namespace {

using ::testing::HasSubstr;

TEST(SharedLibraryTest, AMissingLibraryIsAnErrorNamingIt) {
    const auto library = SharedLibrary::open("libtallowin-absent.so.0");
    ASSERT_FALSE(library);
    EXPECT_THAT(library.error(), HasSubstr("cannot load libtallowin-absent.so.0"));
}

TEST(SharedLibraryTest, BoundNamesTheFirstMissingFunction) {
    auto library = SharedLibrary::open("libc.so.6");
    ASSERT_TRUE(library) << library.error();
    decltype(&::strlen) length = nullptr;
    void (*absent)() = nullptr;
    void (*also_absent)() = nullptr;
    library->bind(length, "strlen");
    // A failed lookup leaves its pointer null and does not stop the binding.
    library->bind(absent, "tallowin_absent_function");
    library->bind(also_absent, "tallowin_other_absent_function");
    EXPECT_EQ(length("four"), 4U);
    EXPECT_EQ(absent, nullptr);
    // Two names are missing, and the first one bound is reported.
    const auto bound = library->bound();
    ASSERT_FALSE(bound);
    EXPECT_EQ(bound.error(), "libc.so.6 has no function tallowin_absent_function");
}

TEST(SharedLibraryTest, CurlIsLoadedOnceWithEveryFunction) {
    const auto& first = curl_library();
    ASSERT_TRUE(first) << first.error();
    // The same address shows that later calls reuse the first result.
    EXPECT_EQ(&curl_library(), &first);
    EXPECT_STREQ(first->easy_strerror(CURLE_OK), "No error");
}

}  // namespace
}  // namespace tallowin::desktop::updater
