/*
 * Checks how the families named by the font stacks are matched to those a machine has. The first
 * test calls the matching function with plain lists. The next two follow an InstalledFonts object
 * from `begin` through an answer to `get`, first answered by hand from a second thread, then by
 * `query_installed_fonts` on a catalog that lists families or fails. The last test looks at the
 * list of named families itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "font_stack_families.hpp"
#include "installed_fonts.hpp"
#include "platform/fake/fake_platform.hpp"

namespace tallowin::desktop {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Optional;

// Hands back the result it was built with on each call, so a test picks either a listing or an
// error.
class ListedFonts final : public platform::FontCatalog {
  public:
    explicit ListedFonts(platform::Result<std::vector<std::string>> answer)
        : answer_(std::move(answer)) {}
    platform::Result<std::vector<std::string>> installed_families() override { return answer_; }

  private:
    platform::Result<std::vector<std::string>> answer_;
};

TEST(InstalledOfTest, KeepsTheNamedFamiliesTheMachineHasInTheirOrderAndSpelling) {
    struct Case {
        const char* what;
        std::vector<std::string> installed;
        std::vector<std::string> present;
    };
    constexpr std::array<std::string_view, 4> kNamed{"Inter", "Inter Variable", "Helvetica Neue",
                                                     "Arial"};
    // Order and spelling come from kNamed, and the listing only decides presence: "ARIAL" and
    // "HelveticaNeue" yield "Helvetica Neue", "Arial".
    const std::vector<Case> cases{
        {"none of them", {"DejaVu Sans", "Noto Color Emoji"}, {}},
        {"the listing's order does not matter", {"Arial", "Inter"}, {"Inter", "Arial"}},
        {"case and blanks as the font system ignores them",
         {"ARIAL", "HelveticaNeue"},
         {"Helvetica Neue", "Arial"}},
        {"one installed name matches every spelling of it", {"intervariable"}, {"Inter Variable"}},
        {"a longer name is another family", {"Arial Black", "Inter Display"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(installed_of(kNamed, c.installed), c.present);
    }
}

TEST(InstalledFontsTest, AnswersWhatTheQueryFoundOnceItAnswers) {
    int waits = 0;
    // The hook given to `fonts` calls through this variable by reference, so the test can change
    // what happens during a wait after `fonts` has been built.
    std::function<void()> while_waiting = [&waits] { ++waits; };
    InstalledFonts fonts([&while_waiting] { while_waiting(); });
    EXPECT_EQ(fonts.get(10s), std::nullopt) << "no query began, so nothing is waited for";
    EXPECT_EQ(waits, 0);

    fonts.begin();
    EXPECT_EQ(fonts.get(1ms), std::nullopt) << "the answer has not come";
    // The answer comes while the next `get` waits for it.
    std::thread answering;
    while_waiting = [&] {
        ++waits;
        // Started from inside the hook, so the answer cannot arrive before `get` has come to its
        // wait.
        answering = std::thread([&fonts] { fonts.answer(std::vector<std::string>{"Inter"}); });
    };
    EXPECT_THAT(fonts.get(10s), Optional(ElementsAre("Inter")));
    // The 1 ms `get` counted the first wait and the last `get` the second. Had the hook not run
    // again, no thread would have started and `join` would throw.
    ASSERT_EQ(waits, 2);
    answering.join();

    fonts.answer(std::vector<std::string>{"Arial"});
    EXPECT_THAT(fonts.get(0ms), Optional(ElementsAre("Inter"))) << "the first answer stays";
}

TEST(InstalledFontsTest, AQueryAnswersTheStacksFamiliesTheCatalogHasAndAFailedOneNothing) {
    constexpr std::array<std::string_view, 2> kNamed{"Inter", "Arial"};
    fake::FakeLog log;
    InstalledFonts found;
    found.begin();
    ListedFonts catalog(std::vector<std::string>{"DejaVu Sans", "Inter"});
    query_installed_fonts(catalog, kNamed, found, log);
    EXPECT_THAT(found.get(0ms), Optional(ElementsAre("Inter")));
    EXPECT_THAT(log.lines(), IsEmpty());

    InstalledFonts unknown;
    unknown.begin();
    ListedFonts failing(std::unexpected(platform::Error{"no configuration"}));
    query_installed_fonts(failing, kNamed, unknown, log);
    // A failed query and an answer that has not come both read as nullopt; the log line is what
    // tells them apart.
    EXPECT_EQ(unknown.get(10s), std::nullopt);
    EXPECT_THAT(log.lines(), ElementsAre("font families unknown: no configuration"));
}

TEST(FontStackFamiliesTest, NamesTheThemesFamiliesWithoutTheGenericOnes) {
    const auto families = font_stack_families();
    ASSERT_FALSE(families.empty());
    EXPECT_EQ(families.front(), "Inter") << "the preferred installed family leads the sans stack";
    EXPECT_THAT(families, Contains("JetBrains Mono"));
    EXPECT_THAT(families, Contains("Lora Variable"));
    // These are generic keywords of CSS, not names of families.
    for (const std::string_view generic : {"sans-serif", "serif", "monospace", "system-ui"}) {
        EXPECT_THAT(families, Not(Contains(generic)));
    }
}

}  // namespace
}  // namespace tallowin::desktop
