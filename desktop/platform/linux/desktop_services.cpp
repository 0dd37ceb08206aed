/*
 * Implements desktop services with GLib, environment variables and two command-line tools: opening
 * a URL, finding user directories, listing preferred languages and registering the URL scheme
 * handler. Registration writes the desktop entry first, then makes it the default through
 * xdg-mime, and last refreshes the desktop database if its tool is installed. Programs started
 * from here get the caller's LaunchEnvironment and not simply this process's own. Failures come
 * back as error results with a prefix naming the operation or program.
 */
#include "platform/linux/desktop_services.hpp"

#include <gio/gio.h>
#include <glib.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "c_strings.hpp"
#include "platform/linux/dbus_support.hpp"
#include "platform/linux/desktop_entry.hpp"
#include "platform/linux/gobject_ptr.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

// Readable by everyone, writable by the owner, and not executable.
constexpr gint kDesktopFileMode = 0644;

std::string env_or_empty(const char* name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): only main sets variables, before any thread starts.
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// "$XDG_DATA_HOME", or "~/.local/share" when it is unset, empty or relative. Read anew each
// time (GLib's own answer is fixed at its first use).
std::filesystem::path user_data_home() {
    // An unset variable arrives as an empty path, which is not absolute, so this one test covers
    // all three fallback cases.
    std::filesystem::path data_home(env_or_empty("XDG_DATA_HOME"));
    if (data_home.is_absolute()) {
        return data_home;
    }
    return std::filesystem::path(g_get_home_dir()) / ".local" / "share";
}

// True for the locales that name no language: "C" and "POSIX", with any codeset or modifier.
bool is_neutral_locale(std::string_view name) {
    // With neither separator present the search gives npos and the whole name is kept; "C.UTF-8"
    // is cut to "C".
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    return base == "C" || base == "POSIX";
}

void add_language(std::vector<std::string>& languages, std::string_view name) {
    if (name.empty() || is_neutral_locale(name)) {
        return;
    }
    // The first mention keeps its place, so the list stays in order of preference.
    for (const std::string& known : languages) {
        if (known == name) {
            return;
        }
    }
    languages.emplace_back(name);
}

// Runs a program found on PATH with `args`, without a shell, in the launch environment, and
// waits for it.
platform::Result<> run_program(std::vector<std::string> args,
                               const LaunchEnvironment& environment) {
    std::vector<char*> argv = c_strings(args);
    std::vector<std::string> entries = environment.entries();
    std::vector<char*> envp = c_strings(entries);
    gint wait_status = 0;
    GError* error = nullptr;
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                G_SPAWN_STDERR_TO_DEV_NULL);
    // The second call runs only if the program could be started, and turns a non-zero exit or a
    // signal into an error. Either failure fills the same `error`, which take_error_text then
    // frees.
    if (!g_spawn_sync(nullptr, argv.data(), envp.data(), flags, nullptr, nullptr, nullptr, nullptr,
                      &wait_status, &error) ||
        !g_spawn_check_wait_status(wait_status, &error)) {
        return std::unexpected(platform::Error{args.front() + ": " + dbus::take_error_text(error)});
    }
    return {};
}

}  // namespace

platform::Result<> open_url_default(std::string_view url, const LaunchEnvironment& environment) {
    if (!dbus::is_nul_free_utf8(url)) {
        return std::unexpected(platform::Error{"open url: the address is not valid UTF-8"});
    }
    // A string_view need not end in NUL, so the C call gets a copy that does.
    const std::string uri(url);
    const GObjectPtr<GAppLaunchContext> context = environment.launch_context();
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), context.get(), &error)) {
        return std::unexpected(platform::Error{"open url: " + dbus::take_error_text(error)});
    }
    return {};
}

platform::Result<std::filesystem::path> xdg_app_data_dir(std::string_view identifier) {
    // A separator or a dot name could lead out of the data directory, and an absolute identifier
    // would replace it altogether when the paths are joined. The result is only a path; no
    // directory is created.
    if (identifier.empty() || identifier == "." || identifier == ".." ||
        identifier.find('/') != std::string_view::npos) {
        return std::unexpected(
            platform::Error{"app data dir: the identifier is not one path component"});
    }
    return user_data_home() / identifier;
}

platform::Result<std::filesystem::path> xdg_downloads_dir() {
    const gchar* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (dir == nullptr || *dir == '\0') {
        return std::unexpected(platform::Error{"downloads dir: none is set for this user"});
    }
    return std::filesystem::path(dir);
}

std::vector<std::string> preferred_languages_from_env() {
    std::vector<std::string> languages;
    const std::string language_list = env_or_empty("LANGUAGE");
    std::string_view rest(language_list);
    // Walks the colon-separated list: "de_AT:de" adds de_AT, then de. Empty entries, as in
    // "de::en", are dropped by add_language.
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        add_language(languages, rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    // The first variable that is not empty decides, even if it adds nothing: LC_ALL=C hides
    // LANG=de_DE. Its language goes after those from LANGUAGE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string locale = env_or_empty(name);
        if (!locale.empty()) {
            add_language(languages, locale);
            break;
        }
    }
    return languages;
}

platform::Result<> register_url_scheme(const std::filesystem::path& executable,
                                       const LaunchEnvironment& environment) {
    auto entry = url_handler_desktop_entry(executable);
    if (!entry) {
        return std::unexpected(entry.error());
    }
    const std::filesystem::path applications = user_data_home() / "applications";
    std::error_code ec;
    std::filesystem::create_directories(applications, ec);
    if (ec) {
        return std::unexpected(
            platform::Error{"url scheme: " + applications.string() + ": " + ec.message()});
    }
    // GLib writes a temporary file beside the target and renames it into place.
    const std::filesystem::path file = applications / kDesktopFileName;
    GError* error = nullptr;
    if (!g_file_set_contents_full(file.c_str(), entry->data(), static_cast<gssize>(entry->size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, kDesktopFileMode, &error)) {
        return std::unexpected(platform::Error{"url scheme: " + dbus::take_error_text(error)});
    }
    // The entry is already on disk here, since xdg-mime is given only its file name. If this step
    // fails, the file stays.
    auto made_default = run_program(
        {"xdg-mime", "default", std::string(kDesktopFileName), std::string(kUrlSchemeMimeType)},
        environment);
    if (!made_default) {
        return made_default;
    }
    // The updater is optional: without it registration counts as done, but if it is present and
    // fails, that error is returned.
    gchar* updater = g_find_program_in_path("update-desktop-database");
    const bool has_updater = updater != nullptr;
    g_free(updater);
    if (!has_updater) {
        return {};
    }
    return run_program({"update-desktop-database", applications.string()}, environment);
}

}  // namespace tallowin::desktop::linux_platform
