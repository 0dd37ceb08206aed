/*
 * Checks how a download gets its place on disk, in two separate steps. download_file_name reduces
 * a suggested path to a usable last component of at most 120 characters, falling back to
 * "download" when nothing is left. unique_download_destination then joins a name to a directory
 * and numbers it until a caller-supplied predicate says the path is free, so no test touches the
 * file system.
 */
#include "download_name.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tallowin::desktop {
namespace {

TEST(DownloadFileNameTest, CleansTheSuggestedName) {
    struct Case {
        std::string suggested;
        std::string name;
    };
    // Backslashes separate components too, so "a\b\evil.exe" becomes "evil.exe". Reserved
    // punctuation, control and invisible characters are dropped, outer spaces and trailing dots
    // are trimmed, and an invalid byte becomes U+FFFD. Device names get a leading underscore in
    // any case, judged by the part before the first dot: "nUl.tar.gz" is caught, but COM0, COM10
    // and a bare LPT are not.
    const Case cases[] = {
        {"/tmp/report.pdf", "report.pdf"},
        {"report.pdf", "report.pdf"},
        {"/tmp/dir/", "dir"},
        {"/tmp/dir/.", "dir"},
        {"/tmp/..", "download"},
        {"/", "download"},
        {"", "download"},
        {"/tmp/ . . .. ", "download"},
        {"/tmp/...", "download"},
        {"/tmp/a\\b\\evil.exe", "evil.exe"},
        {"/tmp/ <a>:\"b\"|c?*.txt. ", "abc.txt"},
        // NOLINTNEXTLINE(misc-misleading-bidirectional): the override is what the name loses.
        {"/tmp/a\u200bb\u202ec\x01\x7f.txt", "abc.txt"},
        {"/tmp/\u00a0name\u3000", "name"},
        {"/tmp/\xffname", "\uFFFDname"},
        {"/tmp/con.txt", "_con.txt"},
        {"/tmp/CON", "_CON"},
        {"/tmp/nUl.tar.gz", "_nUl.tar.gz"},
        {"/tmp/com1.log", "_com1.log"},
        {"/tmp/Lpt9", "_Lpt9"},
        {"/tmp/COM0", "COM0"},
        {"/tmp/COM10", "COM10"},
        {"/tmp/LPT", "LPT"},
        {"/tmp/console.txt", "console.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suggested);
        EXPECT_EQ(download_file_name(c.suggested), c.name);
    }
}

TEST(DownloadFileNameTest, ALongNameKeepsAShortExtension) {
    const std::string name = std::string(126, 'a') + ".txt";
    // The 130 characters are cut to 120 by shortening the stem: 116 for the a's and 4 for ".txt".
    EXPECT_EQ(download_file_name("/tmp/" + name), std::string(116, 'a') + ".txt");
}

TEST(DownloadFileNameTest, ALongNameWithALongExtensionIsCutWhole) {
    // With 16 characters after the dot, the ending is not protected as an extension. The plain cut
    // at 120 keeps 113 a's, the dot and 6 b's.
    const std::string name = std::string(113, 'a') + "." + std::string(16, 'b');
    EXPECT_EQ(download_file_name("/tmp/" + name), name.substr(0, 120));
}

TEST(DownloadFileNameTest, ShorteningCountsCharactersAndTrimsTheCut) {
    // 130 two-byte characters with no extension: the first 120 characters stay.
    std::string name;
    for (int i = 0; i < 130; ++i) {
        name += "é";
    }
    // Each é takes two bytes, so 120 characters are 240 bytes. Counting bytes would keep only half
    // as many.
    EXPECT_EQ(download_file_name("/tmp/" + name), name.substr(0, 240));
    // A cut that ends in spaces and dots loses them.
    const std::string dotted = std::string(115, 'a') + " . " + std::string(10, 'b') + ".txt";
    // The stem may have 116 characters, which is the 115 a's and one space. The space is trimmed
    // and the room is not refilled, giving 119 in total.
    EXPECT_EQ(download_file_name("/tmp/" + dotted), std::string(115, 'a') + ".txt");
}

TEST(UniqueDownloadDestinationTest, NumbersTakenNamesBeforeTheExtension) {
    std::set<std::filesystem::path> taken;
    // Captures the set by reference, so each insert below is seen by the next call.
    const auto is_taken = [&](const std::filesystem::path& path) { return taken.contains(path); };
    EXPECT_EQ(unique_download_destination("/d", "a.txt", is_taken), "/d/a.txt");
    taken.insert("/d/a.txt");
    EXPECT_EQ(unique_download_destination("/d", "a.txt", is_taken), "/d/a (1).txt");
    taken.insert("/d/a (1).txt");
    EXPECT_EQ(unique_download_destination("/d", "a.txt", is_taken), "/d/a (2).txt");
    taken.insert("/d/download");
    EXPECT_EQ(unique_download_destination("/d", "download", is_taken), "/d/download (1)");
}

TEST(UniqueDownloadDestinationTest, WhenEveryNumberIsTakenTheLastIsChosen) {
    int asked = 0;
    const auto all_taken = [&](const std::filesystem::path&) {
        ++asked;
        return true;
    };
    EXPECT_EQ(unique_download_destination("/d", "a.txt", all_taken), "/d/a (999).txt");
    // The plain name and the numbers 1 to 999 are each asked about once. The search then ends with
    // a path that was reported as taken, so the result is not guaranteed to be free.
    EXPECT_EQ(asked, 1000);
}

}  // namespace
}  // namespace tallowin::desktop
