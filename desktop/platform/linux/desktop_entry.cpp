/*
 * Builds the text of a desktop entry that starts the executable with a URL. The path is checked
 * before it is quoted, because quoting escapes special characters but passes control characters
 * through unchanged.
 */
#include "platform/linux/desktop_entry.hpp"

#include <algorithm>

#include "platform/linux/dbus_support.hpp"
#include "platform/linux/desktop_services.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

bool has_control_char(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20,
        // rejecting each non-ASCII path.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

std::string quote_exec_argument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        switch (c) {
            // For example, a$b is written as "a\\$b", with two backslashes.
            case '"':
            case '`':
            case '$':
                // The Exec quoting's backslash, itself escaped for the string value.
                quoted += "\\\\";
                quoted += c;
                break;
            case '\\':
                quoted += "\\\\\\\\";
                break;
            case '%':
                quoted += "%%";
                break;
            default:
                quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

platform::Result<std::string> url_handler_desktop_entry(const std::filesystem::path& executable) {
    const std::string& path = executable.native();
    if (!executable.is_absolute()) {
        return std::unexpected(platform::Error{"url scheme: the executable path is not absolute"});
    }
    // A newline in the path would otherwise end the Exec line and start another key.
    if (!dbus::is_nul_free_utf8(path) || has_control_char(path)) {
        return std::unexpected(platform::Error{
            "url scheme: the executable path cannot be written to a desktop entry"});
    }
    std::string entry = "[Desktop Entry]\n";
    entry += "Type=Application\n";
    entry += "Name=Tallowin\n";
    // The %u stays outside the quoted argument, where its percent sign is not doubled, so the
    // launcher replaces it with the URL.
    entry += "Exec=" + quote_exec_argument(path) + " %u\n";
    entry += "Icon=" + std::string(kDesktopAppId) + "\n";
    entry += "MimeType=" + std::string(kUrlSchemeMimeType) + ";\n";
    entry += "Categories=Network;Chat;\n";
    // The launcher sets the program name to the application id, which GTK gives the window as
    // its instance name (and, on Wayland, its app id).
    entry += "StartupWMClass=" + std::string(kDesktopAppId) + "\n";
    return entry;
}

}  // namespace tallowin::desktop::linux_platform
