#pragma once

#include <string>
#include <string_view>

#include "platform/linux/bridge_invoke_key.hpp"

// The scripts the shell puts into its views at document start.
//
// The bridge script, for the top frame of the application's own origin only, defines the
// page's bridge global, a frozen object with
//   invoke(command, args) -> Promise: resolves with the reply value, rejects with the error
//       text. `args` is an object (absent means {}), which travels as its JSON text, or an
//       ArrayBuffer or typed array, which travels as raw bytes. The shell answers with the
//       reply's JSON text, parsed here, so the page sees the keys in the shell's order;
//   listen(event, handler) -> Promise<unlisten>: `handler` receives {event, id, payload} for
//       each event of that name; calling `unlisten` stops it.
// The invoke key and the script-message handler it posts to stay inside the script's closure,
// taken before any script of the page has run. Events enter through a second, non-writable
// global that only hands payloads to the handlers registered by `listen`.
//
// The frame guard, for every frame but the top one, hides the script-message handlers from
// the frame: a frame inside the page, whatever its origin, cannot post to the shell at all.
//
// Pure functions; safe on any thread.
namespace tallowin::desktop::linux_platform {

// The script-message handler the bridge posts its calls to.
inline constexpr std::string_view kBridgeHandlerName = "tallowin";
// The page's bridge global (SHELL_GLOBAL in web/src/api/shellGlobal.ts).
inline constexpr std::string_view kShellGlobal = "__TALLOWIN_SHELL__";
// Where the shell hands events to the page's listeners (page_event_script.hpp).
inline constexpr std::string_view kShellEventsGlobal = "__TALLOWIN_SHELL_EVENTS__";
// The platform's own commands behind `listen`.
inline constexpr std::string_view kListenCommand = "plugin:event|listen";
inline constexpr std::string_view kUnlistenCommand = "plugin:event|unlisten";

std::string bridge_script(const InvokeKey& key);
std::string frame_guard_script();

}  // namespace tallowin::desktop::linux_platform
