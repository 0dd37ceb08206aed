#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "shell_context.hpp"

// Which addresses may leave the application for the desktop's default handler: https addresses
// without user information, and mail links. Main thread (webview policies, `open_external`).
namespace tallowin::desktop {

inline constexpr std::string_view kNoOpenVariable = "TALLOWIN_NO_OPEN";
inline constexpr std::size_t kMaxExternalUrlBytes = 2048;

// Opens an address, unchanged, with the default handler when it is allowed: 1 to 2048 bytes
// without white space or control characters, and either "https://" with a non-empty authority
// that holds no "@", or "mailto:" followed by something other than "?" (schemes in any ASCII
// case). A refused address is logged and answered with "not_allowed"; a failure of the opener
// with "open: {}". While TALLOWIN_NO_OPEN is set (to anything) an allowed address is logged and
// not opened.
std::expected<void, std::string> open_external_url(const ShellContext& context,
                                                   std::string_view url);

}  // namespace tallowin::desktop
