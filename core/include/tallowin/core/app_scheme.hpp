#pragma once

#include <string_view>

// The URL scheme under which the shell serves the embedded web client. One constant for the
// scheme handler, the origin test, the user-script allow-list and the command gate.
namespace tallowin::core {

inline constexpr std::string_view kAppScheme = "tallowin-app";
inline constexpr std::string_view kAppHost = "localhost";
// The page's own origin, and the first page the main window loads.
inline constexpr std::string_view kAppOrigin = "tallowin-app://localhost";
inline constexpr std::string_view kAppStartUrl = "tallowin-app://localhost/";
// The host name of the same origin in its http form.
inline constexpr std::string_view kAppHttpHost = "tallowin-app.localhost";

}  // namespace tallowin::core
