#include "replies.hpp"

#include <nlohmann/json.hpp>

namespace tallowin::desktop {

namespace {

// Keeps the members in insertion order, as the records list them.
using OrderedJson = nlohmann::ordered_json;

std::string compact(const OrderedJson& value) {
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

OrderedJson crash_record_object(const CrashRecord& record) {
    OrderedJson object = OrderedJson::object();
    object["name"] = record.name;
    object["message"] = record.message;
    object["stack"] = record.stack;
    object["atMs"] = record.at_ms;
    return object;
}

}  // namespace

std::string write_shell_config(const ShellConfig& config) {
    OrderedJson object = OrderedJson::object();
    object["serverOrigin"] = config.server_origin;
    object["apiBase"] = config.api_base;
    object["wsBase"] = config.ws_base;
    object["version"] = config.version;
    object["platform"] = config.platform;
    if (config.installed_fonts) {
        object["installedFonts"] = *config.installed_fonts;
    }
    return compact(object);
}

std::string write_ready_reply(const ReadyReply& reply) {
    OrderedJson object = OrderedJson::object();
    object["pendingLinks"] = reply.pending_links;
    object["secretDown"] = reply.secret_down;
    if (reply.pending_update) {
        object["pendingUpdate"] = *reply.pending_update;
    }
    return compact(object);
}

std::string write_crash_records(std::span<const CrashRecord> records) {
    OrderedJson array = OrderedJson::array();
    for (const CrashRecord& record : records) {
        array.push_back(crash_record_object(record));
    }
    return compact(array);
}

std::string write_json_string(std::string_view text) {
    return compact(OrderedJson(text));
}

std::string write_json_bool(bool value) {
    return value ? "true" : "false";
}

void serialize_shell_config(const std::expected<ShellConfig, std::string>& config,
                            platform::Responder& responder) {
    if (!config) {
        responder.reject(config.error());
        return;
    }
    responder.resolve(write_shell_config(*config));
}

void serialize_ready_reply(const ReadyReply& reply, platform::Responder& responder) {
    responder.resolve(write_ready_reply(reply));
}

}  // namespace tallowin::desktop
