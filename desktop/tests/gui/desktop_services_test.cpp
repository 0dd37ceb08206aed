/*
 * Tests registering the URL scheme, opening addresses and reading languages and data directories
 * from the environment, using real files and real child processes. The registration tests run in a
 * fixture that points the XDG directories into a temporary directory, then read back the files
 * written there. To see what environment a launched program gets, a test puts a small script where
 * the tool or handler is looked up, and polls for the dump the script leaves. ScopedEnv restores
 * the variables after each test, so the order of the tests does not matter to them.
 */
#include "platform/linux/desktop_services.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bus_test_support.hpp"
#include "platform/linux/desktop_entry.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// search in the caller.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The Exec line as a desktop entry reader splits it: the string value unescaped, then the
// arguments unquoted, with "%%" read back as "%".
std::vector<std::string> exec_arguments(const std::filesystem::path& desktop_file) {
    GKeyFile* file = g_key_file_new();
    EXPECT_TRUE(g_key_file_load_from_file(file, desktop_file.c_str(), G_KEY_FILE_NONE, nullptr));
    // Reading the string undoes the key file's escapes, and the shell parser below then undoes the
    // quoting; the order matters. Four backslashes in the file become two here and one in the
    // argument.
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    g_key_file_free(file);
    EXPECT_NE(exec, nullptr);
    // EXPECT_NE does not stop the function, so a missing Exec has to be caught before it is
    // parsed.
    if (exec == nullptr) {
        return {};
    }
    gchar** argv = nullptr;
    EXPECT_TRUE(g_shell_parse_argv(exec, nullptr, &argv, nullptr)) << exec;
    g_free(exec);
    std::vector<std::string> args;
    for (gchar** arg = argv; arg != nullptr && *arg != nullptr; ++arg) {
        std::string text(*arg);
        // The search resumes after the "%" that was kept, so each pair folds once: "%%%%" becomes
        // "%%", not "%". A field code such as "%u" is left alone.
        for (std::size_t at = text.find("%%"); at != std::string::npos;
             at = text.find("%%", at + 1)) {
            text.erase(at, 1);
        }
        args.push_back(text);
    }
    g_strfreev(argv);
    return args;
}

// Each test gets its own empty directory. SetUp only names the data and config directories inside
// it and does not create them.
class RegisterUrlSchemeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        env.set("XDG_DATA_HOME", (dir.path() / "data").string());
        env.set("XDG_CONFIG_HOME", (dir.path() / "config").string());
    }

    std::filesystem::path desktop_file() const {
        return dir.path() / "data" / "applications" / "app.tallowin.desktop.desktop";
    }

    // Members are destroyed in reverse order, so the variables are restored before the directory
    // they point into is removed.
    TempDir dir;
    ScopedEnv env;
};

TEST_F(RegisterUrlSchemeTest, WritesTheHandlerEntryAndMakesItTheDefault) {
    // The space in the path forces the quotes expected in the Exec line below.
    const std::filesystem::path executable = "/opt/Tallowin Apps/tallowin";
    // Needs a real xdg-mime in PATH, since registration fails without one.
    ASSERT_TRUE(register_url_scheme(executable, {}).has_value());

    const std::string entry = read_file(desktop_file());
    // The newlines around each entry make the search match a whole line, not part of a longer one;
    // the group header has none before it because it may open the file.
    for (const char* line :
         {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Tallowin\n",
          "\nExec=\"/opt/Tallowin Apps/tallowin\" %u\n", "\nIcon=app.tallowin.desktop\n",
          "\nMimeType=x-scheme-handler/tallowin;\n", "\nCategories=Network;Chat;\n",
          "\nStartupWMClass=app.tallowin.desktop\n"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line << "\nin:\n" << entry;
    }
    EXPECT_EQ(std::filesystem::status(desktop_file()).permissions(), std::filesystem::perms(0644));
    // Nothing of the temporary file is left beside it.
    for (const auto& file : std::filesystem::directory_iterator(desktop_file().parent_path())) {
        const std::string name = file.path().filename().string();
        // The cache is allowed because update-desktop-database writes it into the same directory.
        EXPECT_TRUE(name == "app.tallowin.desktop.desktop" || name == "mimeinfo.cache") << name;
    }
    // The cache is checked only where the tool that builds it is installed.
    if (gchar* updater = g_find_program_in_path("update-desktop-database")) {
        g_free(updater);
        EXPECT_NE(read_file(desktop_file().parent_path() / "mimeinfo.cache")
                      .find("x-scheme-handler/tallowin=app.tallowin.desktop.desktop;"),
                  std::string::npos);
    }

    const std::string mimeapps = read_file(dir.path() / "config" / "mimeapps.list");
    EXPECT_NE(mimeapps.find("x-scheme-handler/tallowin=app.tallowin.desktop.desktop"),
              std::string::npos)
        << mimeapps;
}

TEST_F(RegisterUrlSchemeTest, ExecGivesBackTheExactPathWhateverItHolds) {
    // Covers a plain path, a space with an apostrophe, the characters that stay special inside
    // double quotes, the percent sign that Exec reserves for field codes, and text outside ASCII.
    const std::string paths[] = {
        "/opt/tallowin",
        "/home/a b/it's/tallowin",
        R"(/tmp/"quoted"/$HOME/`id`/back\slash/tallowin)",
        "/tmp/100%/%u/tallowin",
        "/tmp/한국어/tallowin",
    };
    for (const std::string& path : paths) {
        // Every pass registers into the same desktop file, so this also shows that a later
        // registration replaces the earlier one.
        ASSERT_TRUE(register_url_scheme(path, {}).has_value()) << path;
        EXPECT_EQ(exec_arguments(desktop_file()), (std::vector<std::string>{path, "%u"}))
            << read_file(desktop_file());
    }
}

TEST_F(RegisterUrlSchemeTest, PathsADesktopEntryCannotCarryAreRefused) {
    // One path depends on the working directory, one would break the entry's line, and one is not
    // UTF-8, where the byte 0xff never occurs.
    for (const std::string path : {"relative/tallowin", "/tmp/new\nline", "/tmp/bad\xff"}) {
        EXPECT_FALSE(register_url_scheme(path, {}).has_value()) << path;
    }
    // A refusal must come before anything is written; the fresh directory makes this check
    // meaningful.
    EXPECT_FALSE(std::filesystem::exists(desktop_file()));
}

// A program that writes its environment to `out` and succeeds.
void write_environment_dump(const std::filesystem::path& program,
                            const std::filesystem::path& out) {
    // Whatever PATH it is given.
    std::ofstream(program) << "#!/bin/sh\n/usr/bin/env > '" << out.string() << ".tmp' && /bin/mv '"
                           << out.string() << ".tmp' '" << out.string() << "'\n";
    // The stream above is a temporary that closes at the end of its statement, so the script is
    // complete and no longer open for writing when it is run.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

// What the dump at `out` holds once it is there; nothing after 10 s.
std::optional<std::string> environment_dump(const std::filesystem::path& out) {
    // The script moves its finished dump into place under the final name, so once the file exists
    // it is complete and can be read at once.
    for (int tries = 0; tries < 100 && !std::filesystem::exists(out); ++tries) {
        g_usleep(100'000);
    }
    if (!std::filesystem::exists(out)) {
        return std::nullopt;
    }
    return read_file(out);
}

TEST_F(RegisterUrlSchemeTest, TheDesktopsToolsDoNotInheritWhatTheShellSetForItself) {
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directory(bin);
    write_environment_dump(bin / "xdg-mime", dir.path() / "xdg-mime.env");
    env.set("PATH", bin.string());
    // GDK_GL is named in the LaunchEnvironment below and must be gone from the tool's environment;
    // the probe is not named and must get through, which shows that the environment was filtered,
    // not emptied.
    env.set("GDK_GL", "disable");
    env.set("TALLOWIN_ENV_PROBE", "kept");

    ASSERT_TRUE(register_url_scheme("/opt/tallowin", LaunchEnvironment({"GDK_GL"})).has_value());

    const std::optional<std::string> seen = environment_dump(dir.path() / "xdg-mime.env");
    ASSERT_TRUE(seen);
    EXPECT_NE(seen->find("TALLOWIN_ENV_PROBE=kept\n"), std::string::npos) << *seen;
    EXPECT_EQ(seen->find("GDK_GL="), std::string::npos) << *seen;
}

TEST_F(RegisterUrlSchemeTest, AMissingXdgMimeIsReturnedAsAnError) {
    const std::filesystem::path empty_bin = dir.path() / "bin";
    std::filesystem::create_directory(empty_bin);
    // PATH holds nothing but an empty directory, so the tool cannot be found even on a machine
    // that has it.
    env.set("PATH", empty_bin.string());
    const auto result = register_url_scheme("/opt/tallowin", {});
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().text.find("xdg-mime"), std::string::npos) << result.error().text;
}

// LANGUAGE is a colon-separated list that comes first; one locale follows, from LC_ALL, else
// LC_MESSAGES, else LANG.
TEST(PreferredLanguagesTest, ComeFromLanguageThenTheMessagesLocale) {
    struct Case {
        const char* language;
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        std::vector<std::string> expected;
    };
    // In the second case "ko:en" with LANG "en_US.UTF-8" gives all three, as "en" and
    // "en_US.UTF-8" count as different. "::en::en" gives one "en": empty parts and repeats are
    // dropped, and so are C, C.UTF-8 and POSIX, which name no language.
    const Case cases[] = {
        {"ko:en", nullptr, nullptr, nullptr, {"ko", "en"}},
        {"ko:en", nullptr, nullptr, "en_US.UTF-8", {"ko", "en", "en_US.UTF-8"}},
        {nullptr, nullptr, "ko_KR.UTF-8", "en_US.UTF-8", {"ko_KR.UTF-8"}},
        {nullptr, "de_DE", "ko_KR.UTF-8", "en_US.UTF-8", {"de_DE"}},
        {"::en::en", "C", nullptr, nullptr, {"en"}},
        {"", nullptr, nullptr, "C.UTF-8", {}},
        {"POSIX", nullptr, nullptr, "ko_KR.UTF-8", {"ko_KR.UTF-8"}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        // A new scope for each case puts the variables back before the next one starts.
        ScopedEnv env;
        const std::pair<const char*, const char*> vars[] = {{"LANGUAGE", c.language},
                                                            {"LC_ALL", c.lc_all},
                                                            {"LC_MESSAGES", c.lc_messages},
                                                            {"LANG", c.lang}};
        for (const auto& [name, value] : vars) {
            // Null means unset, while "" sets an empty value. All four variables are handled in
            // every case, so the locale of the machine running the test cannot leak in.
            if (value == nullptr) {
                env.unset(name);
            } else {
                env.set(name, value);
            }
        }
        EXPECT_EQ(preferred_languages_from_env(), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "(unset)");
    }
}

TEST(XdgAppDataDirTest, FollowsAnAbsoluteXdgDataHome) {
    ScopedEnv env;
    env.set("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(xdg_app_data_dir("app.tallowin.desktop"),
              std::filesystem::path("/srv/data/app.tallowin.desktop"));

    const std::filesystem::path fallback =
        std::filesystem::path(g_get_home_dir()) / ".local/share/app.tallowin.desktop";
    // A relative XDG_DATA_HOME is treated as if it were unset, so both give the directory under
    // the home directory.
    env.set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(xdg_app_data_dir("app.tallowin.desktop"), fallback);
    env.unset("XDG_DATA_HOME");
    EXPECT_EQ(xdg_app_data_dir("app.tallowin.desktop"), fallback);

    // None of these names a single directory directly below the data directory: the first two mean
    // that directory itself, ".." its parent, and "a/b" something deeper.
    for (const char* identifier : {"", ".", "..", "a/b"}) {
        EXPECT_FALSE(xdg_app_data_dir(identifier).has_value()) << identifier;
    }
}

// The browser or mail client a link opens, and whatever it starts in turn, must not inherit the
// variables the shell set for itself.
TEST(OpenUrlDefaultTest, TheOpenedProgramDoesNotInheritWhatTheShellSetForItself) {
    TempDir dir;
    write_environment_dump(dir.path() / "handler", dir.path() / "handler.env");
    // GLib reads the XDG variables once and keeps the result, so the test asks it where it looks
    // instead of changing XDG_DATA_HOME, which could come too late in this process.
    const std::filesystem::path applications =
        std::filesystem::path(g_get_user_data_dir()) / "applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications / "tallowin-env-probe.desktop")
        << "[Desktop Entry]\nType=Application\nName=Probe\nExec="
        << (dir.path() / "handler").string()
        << " %u\nMimeType=x-scheme-handler/tallowin-env-probe;\n";
    std::filesystem::create_directories(g_get_user_config_dir());
    // Appending keeps associations that are already in the file.
    std::ofstream(std::filesystem::path(g_get_user_config_dir()) / "mimeapps.list", std::ios::app)
        << "[Default Applications]\n"
        << "x-scheme-handler/tallowin-env-probe=tallowin-env-probe.desktop\n";
    ScopedEnv env;
    env.set("GDK_GL", "disable");
    env.set("TALLOWIN_ENV_PROBE", "kept");

    // The desktop's list of applications may take a moment to see the new one.
    bool opened = false;
    // The loop stops at the first success, so the handler is launched by one successful call;
    // failed tries are 100 ms apart, about 10 s in all.
    for (int tries = 0; tries < 100 && !opened; ++tries) {
        opened =
            open_url_default("tallowin-env-probe://x", LaunchEnvironment({"GDK_GL"})).has_value();
        if (!opened) {
            g_usleep(100'000);
        }
    }
    ASSERT_TRUE(opened);
    // Success above means that the handler was launched, not that it has finished, so its dump
    // still has to be waited for.
    const std::optional<std::string> seen = environment_dump(dir.path() / "handler.env");
    ASSERT_TRUE(seen);
    EXPECT_NE(seen->find("TALLOWIN_ENV_PROBE=kept\n"), std::string::npos) << *seen;
    EXPECT_EQ(seen->find("GDK_GL="), std::string::npos) << *seen;
}

TEST(OpenUrlDefaultTest, AnAddressWithoutAHandlerIsAnError) {
    EXPECT_FALSE(open_url_default("tallowin-test-no-handler://x", {}).has_value());
    EXPECT_FALSE(open_url_default(std::string_view("https://a\0b", 11), {}).has_value());
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
