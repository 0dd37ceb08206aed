#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "state.hpp"

// Which chat server a run talks to, and the Shell built around that choice.
namespace tallowin::desktop {

// The https origin of the hosted chat server, fixed when the executable is built.
extern const std::string_view kDefaultServer;

inline constexpr std::string_view kServerVariable = "TALLOWIN_SERVER";

// TALLOWIN_SERVER trimmed of white space at both ends; the default server when the variable
// is unset, is not valid UTF-8 or is blank. So start-up never meets a missing or empty address.
std::string choose_server_text(const platform::Environment& env);

// The Shell of a run: the server-address rules applied to `choose_server_text`. A refused
// address does not stop start-up; the Shell then holds the error and an empty account.
Shell build_shell(const platform::Environment& env, MonotonicClock clock);

}  // namespace tallowin::desktop
