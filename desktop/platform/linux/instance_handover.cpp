/*
 * Turns a hand-over into a JSON line and back, refusing input of the wrong shape without throwing.
 */
#include "platform/linux/instance_handover.hpp"

#include <nlohmann/json.hpp>

namespace tallowin::desktop::linux_platform {

std::string encode_handover(const Handover& handover) {
    // Each inner pair starts with a string, which makes the library build an object here, not an
    // array of arrays.
    const nlohmann::json message = {{"cwd", handover.cwd}, {"args", handover.args}};
    // ASCII output keeps the line free of raw line feeds and other bytes a reader could trip on.
    return message.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<Handover> decode_handover(std::string_view line) {
    // With exceptions off, bad JSON yields a discarded value, which is not an object and so fails
    // the next check.
    const auto message = nlohmann::json::parse(line, nullptr, false);
    if (!message.is_object()) {
        return std::nullopt;
    }
    const auto cwd = message.find("cwd");
    const auto args = message.find("args");
    if (cwd == message.end() || !cwd->is_string() || args == message.end() || !args->is_array()) {
        return std::nullopt;
    }
    Handover handover{cwd->get<std::string>(), {}};
    // One argument that is not a string refuses the whole message, so a launch is never taken with
    // arguments dropped.
    for (const auto& arg : *args) {
        if (!arg.is_string()) {
            return std::nullopt;
        }
        handover.args.push_back(arg.get<std::string>());
    }
    return handover;
}

}  // namespace tallowin::desktop::linux_platform
