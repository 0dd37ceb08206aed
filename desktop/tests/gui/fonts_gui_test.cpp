#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatcher.hpp"
#include "font_stack_families.hpp"
#include "installed_fonts.hpp"
#include "main_context_pump.hpp"
#include "platform/linux/fontconfig_catalog.hpp"
#include "platform/linux/linux_app.hpp"
#include "platform/linux/process_environment.hpp"
#include "recording_log.hpp"
#include "runtime.hpp"
#include "state.hpp"
#include "tallowin/core/config.hpp"
#include "webview_script.hpp"

// The installed font families of a session whose user has installed a face that calls itself
// "Inter" (the sans stack's preferred installed family) and made "Arial" an alias of DejaVu
// Sans. The shell finds "Inter" and not the alias; the page then draws its sans stack with the
// installed "Inter" and leaves out the families the machine lacks.
namespace tallowin::desktop::linux_platform {
namespace {

using namespace std::chrono_literals;
using testing::await_json;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::evaluate_until;
using ::testing::Not;
using testing::pump_until;
using testing::RecordingLog;

namespace fs = std::filesystem;

constexpr std::string_view kDejaVuDir = "/usr/share/fonts/truetype/dejavu";

std::uint16_t be16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                      static_cast<unsigned char>(bytes[at + 1]));
}

std::uint32_t be32(const std::string& bytes, std::size_t at) {
    return (std::uint32_t{be16(bytes, at)} << 16) | be16(bytes, at + 2);
}

void put_be16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xff);
}

// A TrueType font renamed in place: every family name record (name ids 1 and 16) says
// `family`, which must be shorter than the names it replaces. Nothing else moves.
std::string renamed_font(std::string font, const std::string& family) {
    const std::uint16_t tables = be16(font, 4);
    for (std::uint16_t table = 0; table < tables; ++table) {
        const std::size_t entry = 12 + std::size_t{table} * 16;
        if (font.compare(entry, 4, "name") != 0) {
            continue;
        }
        const std::size_t name = be32(font, entry + 8);
        const std::uint16_t count = be16(font, name + 2);
        const std::size_t storage = name + be16(font, name + 4);
        for (std::uint16_t record = 0; record < count; ++record) {
            const std::size_t at = name + 6 + std::size_t{record} * 12;
            const std::uint16_t platform = be16(font, at);
            const std::uint16_t name_id = be16(font, at + 6);
            if (name_id != 1 && name_id != 16) {
                continue;
            }
            // Macintosh names are single bytes, the others UTF-16 big-endian.
            const bool wide = platform != 1;
            std::string text;
            for (const char c : family) {
                if (wide) {
                    text.push_back('\0');
                }
                text.push_back(c);
            }
            EXPECT_LE(text.size(), be16(font, at + 8));
            put_be16(font, at + 8, static_cast<std::uint16_t>(text.size()));
            font.replace(storage + be16(font, at + 10), text.size(), text);
        }
    }
    return font;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Installs the renamed face as the user's own font and adds the alias to the user's font
// configuration, in the session's own data and configuration directories (where the webview's
// sandbox lets its web process read them too).
bool install_user_fonts() {
    const ProcessEnvironment environment;
    const std::optional<std::string> data = environment.get("XDG_DATA_HOME");
    const std::optional<std::string> config = environment.get("XDG_CONFIG_HOME");
    if (!data || !config) {
        return false;
    }
    fs::create_directories(fs::path(*data) / "fonts");
    std::ofstream(fs::path(*data) / "fonts" / "Inter.ttf", std::ios::binary)
        << renamed_font(read_file(fs::path(kDejaVuDir) / "DejaVuSans.ttf"), "Inter");
    fs::create_directories(fs::path(*config) / "fontconfig");
    std::ofstream(fs::path(*config) / "fontconfig" / "fonts.conf") << R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias><family>Arial</family><prefer><family>DejaVu Sans</family></prefer></alias>
</fontconfig>
)";
    return true;
}

TEST(FontconfigCatalogTest, ListsTheFamiliesTheFacesNameAndNoAlias) {
    FontconfigCatalog catalog;
    const auto installed = catalog.installed_families();
    ASSERT_TRUE(installed) << installed.error().text;
    EXPECT_THAT(*installed, Contains("Inter"));
    EXPECT_THAT(*installed, Contains("DejaVu Sans"));
    EXPECT_THAT(*installed, Not(Contains("Arial"))) << "an alias is not an installed face";
    EXPECT_THAT(installed_of(font_stack_families(), *installed), ElementsAre("Inter"));
}

// The shell's page, its commands answered by the shell with its font query done.
class InstalledFontsPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell_.fonts->begin();
        query_installed_fonts(catalog_, font_stack_families(), *shell_.fonts, log_);
        static const manifest::HostingManifest manifest = [] {
            auto built = manifest::build_hosting_manifest(std::nullopt);
            EXPECT_TRUE(built) << built.error();
            return std::move(*built);
        }();
        auto app = LinuxApp::create(manifest, {}, log_,
                                    [this](platform::App& running, platform::CommandCall& call) {
                                        return invoke_handler(
                                            ShellContext{running, shell_, env_, log_, runtime_},
                                            installer_, call);
                                    },
                                    {});
        ASSERT_TRUE(app) << app.error().text;
        app_ = std::move(*app);
        platform::WebviewHandlers handlers;
        handlers.on_navigation = [](std::string_view url, platform::NavigationFrame,
                                    std::string_view) {
            return url.starts_with("tallowin-app://localhost/");
        };
        ASSERT_TRUE(app_->build_window(manifest.windows.front(), std::move(handlers)));
    }

    void TearDown() override {
        app_.reset();
        pump_until([] { return false; }, 100ms);
    }

    WebKitWebView* view() { return app_->linux_main_window()->webview(); }

    FontconfigCatalog catalog_;
    RecordingLog log_;
    ProcessEnvironment env_;
    Shell shell_{core::parse_server_config("https://chat.example"),
                 [] { return std::chrono::steady_clock::now(); }};
    std::shared_ptr<const UpdateInstaller> installer_ =
        std::make_shared<const UpdateInstaller>(UpdateInstaller{
            [](const AvailableUpdate&, const std::function<void()>&) -> platform::Result<> {
                return std::unexpected(platform::Error{"no updates in this test"});
            },
            {}});
    std::unique_ptr<LinuxApp> app_;
    // Destroyed first: it waits for the tasks, which use the members above.
    Runtime runtime_{2, 2};
};

TEST_F(InstalledFontsPageTest, ThePageDrawsWithTheInstalledPreferredFamilyAndNamesNoAbsentOne) {
    const std::string tokens =
        "['--font-sans', '--font-mono'].map(t =>"
        " getComputedStyle(document.documentElement).getPropertyValue(t).trim())";
    const std::string expected = R"(["\"Inter\", \"Inter Variable\", system-ui, sans-serif",)"
                                 R"("\"JetBrains Mono Variable\", monospace"])";
    EXPECT_EQ(evaluate_until(view(), tokens, expected), expected);

    // The same line is as wide in the page's sans stack as in the face installed as "Inter",
    // and not as wide as in the page's own face.
    const std::optional<std::string> widths = await_json(view(), R"(
        await document.fonts.load('16px "Inter Variable"');
        const width = (family) => {
          const span = document.createElement('span');
          span.style.cssText = `font: 16px ${family}; position: absolute; white-space: nowrap`;
          span.textContent = 'Wide glyphs make the difference, WWW mmm';
          document.body.append(span);
          const measured = span.getBoundingClientRect().width;
          span.remove();
          return measured;
        };
        const stack = width('var(--font-sans)');
        return { asInstalled: stack === width('"DejaVu Sans"'), asEmbedded: stack === width('"Inter Variable"') };
    )");
    EXPECT_EQ(widths, R"({"asInstalled":true,"asEmbedded":false})");
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform

// The user's fonts are in place before GTK or WebKit first asks fontconfig.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!tallowin::desktop::linux_platform::install_user_fonts() || !gtk_init_check(&argc, &argv)) {
        (void)std::fprintf(stderr, "run the GUI tests inside scripts/gui-session\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
