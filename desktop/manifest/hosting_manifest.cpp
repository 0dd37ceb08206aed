/*
 * Assembles the data the window shell starts from and hands it out only if its parts agree.
 * build_hosting_manifest joins constants, the generated files and icon, and the build's version
 * and update key; its argument affects nothing but the frame sources of the policy. The permission
 * manifests and the capability are built separately, the application's commands in both coming
 * from kAppCommands. check_hosting_manifest then ties the two together again by tracing each
 * allowed command back to a permission that lists it.
 */
#include "manifest/hosting_manifest.hpp"

#include <algorithm>
#include <array>

#include "manifest/default_icon.hpp"
#include "manifest/embedded_files.hpp"
#include "tallowin/core/build_info.hpp"
#include "tallowin/core/update_report.hpp"

namespace tallowin::desktop::manifest {

namespace {

constexpr std::string_view kMainWindow = "main";

// The ten bridge commands of the application, sorted.
constexpr std::array<std::string_view, 10> kAppCommands = {
    "badge_set",  "crash_take", "notify_show",  "open_external", "secret_delete",
    "secret_get", "secret_set", "shell_config", "shell_ready",   "update_apply",
};

// The window shell's own manifest that the page is granted: subscribing to events and
// unsubscribing again. The bridge knows its commands as "plugin:event|listen" and
// "plugin:event|unlisten".
constexpr std::string_view kEventManifest = "event";
constexpr std::string_view kPluginPrefix = "plugin:";

// The embedded fonts need no outside font host. The frames' sources, the one part that depends
// on the launch, go between the two halves.
constexpr std::string_view kPolicyBeforeFrames =
    "default-src 'self'; "
    "script-src 'self'; "
    "style-src 'self' 'unsafe-inline'; "
    "font-src 'self' data:; "
    "img-src 'self' data: blob: https: http://127.0.0.1:* http://localhost:*; "
    "media-src 'self' data: blob: https: http://127.0.0.1:* http://localhost:*; "
    "frame-src 'self'";
// Starts with the separator because the first half stops inside the open `frame-src` directive,
// where another source may still be added.
constexpr std::string_view kPolicyAfterFrames =
    "; "
    "connect-src 'self' ipc: http://ipc.localhost https: wss: "
    "http://127.0.0.1:* ws://127.0.0.1:* http://localhost:* ws://localhost:*; "
    "object-src 'none'; "
    "base-uri 'self'; "
    "form-action 'none'; "
    "frame-ancestors 'none'";

// Permission identifiers use hyphens where command names use underscores: "badge_set" becomes
// "badge-set", giving "allow-badge-set" and "deny-badge-set".
std::string kebab_case(std::string_view command) {
    std::string name(command);
    std::ranges::replace(name, '_', '-');
    return name;
}

// Declares two permissions per command, one that only allows and one that only denies. The command
// lists keep the underscore spelling, since permission_allows compares them with the command as
// the bridge names it.
PermissionManifest app_acl_manifest() {
    PermissionManifest acl{std::string(kAppAclManifest), {}};
    for (const std::string_view command : kAppCommands) {
        const std::string name = kebab_case(command);
        acl.permissions.push_back({"allow-" + name, {std::string(command)}, {}});
        acl.permissions.push_back({"deny-" + name, {}, {std::string(command)}});
    }
    return acl;
}

PermissionManifest event_manifest() {
    return {std::string(kEventManifest),
            {{"allow-listen", {"listen"}, {}}, {"allow-unlisten", {"unlisten"}, {}}}};
}

// Builds the bridge's name for a command of another manifest, such as "plugin:event|listen";
// declared_command takes it apart again, so the two must keep the same format.
std::string plugin_command(std::string_view manifest, std::string_view command) {
    return std::string(kPluginPrefix) + std::string(manifest) + "|" + std::string(command);
}

// The ten commands and the event pair, for pages of the application's own origin in "main".
Capability main_window_capability() {
    // The denied list stays empty, so what the page may call is settled by the allowed entries
    // alone.
    Capability capability;
    for (const std::string_view command : kAppCommands) {
        capability.allowed.push_back({std::string(command), std::string(kMainWindow), true});
    }
    // These names must also appear in event_manifest, or check_hosting_manifest rejects the
    // manifest and start-up gets an error instead.
    for (const std::string_view command : {"listen", "unlisten"}) {
        capability.allowed.push_back(
            {plugin_command(kEventManifest, command), std::string(kMainWindow), true});
    }
    // The event commands were appended last but belong between "open_external" and
    // "secret_delete"; sorting restores the order that Capability promises.
    std::ranges::sort(capability.allowed, {}, &CapabilityEntry::command);
    return capability;
}

// Copies the pixels into the manifest's own vector: 32 * 32 * 4 = 4096 bytes.
Icon default_icon() {
    const std::span<const std::uint8_t> rgba = default_icon_rgba();
    return {kDefaultIconSide, kDefaultIconSide, {rgba.begin(), rgba.end()}};
}

// The manifest and the command name inside it under which `command` is declared.
struct DeclaredCommand {
    // Both are views into the text given to declared_command or into a constant, so they must not
    // outlive that text.
    std::string_view manifest;
    std::string_view command;
};

// Splits "plugin:event|listen" into "event" and "listen", at the first bar. A name without the
// prefix, such as "shell_ready", belongs to the application's own manifest. With the prefix but no
// bar, the rest is taken as the manifest and the command is empty.
DeclaredCommand declared_command(std::string_view command) {
    if (!command.starts_with(kPluginPrefix)) {
        return {kAppAclManifest, command};
    }
    const std::string_view rest = command.substr(kPluginPrefix.size());
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) {
        return {rest, {}};
    }
    return {rest.substr(0, bar), rest.substr(bar + 1)};
}

// Looks only at the allow lists: a "deny-" permission for the same command does not change the
// answer, because it merely declares what could be denied. A manifest name that is not found
// counts as not allowed.
bool permission_allows(const HostingManifest& manifest, std::string_view command) {
    const DeclaredCommand declared = declared_command(command);
    const auto owner = std::ranges::find(manifest.permission_manifests, declared.manifest,
                                         &PermissionManifest::name);
    if (owner == manifest.permission_manifests.end()) {
        return false;
    }
    return std::ranges::any_of(owner->permissions, [&](const Permission& permission) {
        return std::ranges::find(permission.allow, declared.command) != permission.allow.end();
    });
}

}  // namespace

// Stops at the first problem and names the offending version or command in the error. The denied
// list is not examined.
std::expected<void, std::string> check_hosting_manifest(const HostingManifest& manifest) {
    if (!core::parse_semantic_version(manifest.package.version)) {
        return std::unexpected("hosting manifest: version \"" + manifest.package.version +
                               "\" is not a semantic version");
    }
    for (const CapabilityEntry& entry : manifest.capability.allowed) {
        if (entry.window_pattern.empty()) {
            return std::unexpected("hosting manifest: command " + entry.command +
                                   " has an empty window pattern");
        }
        if (!permission_allows(manifest, entry.command)) {
            return std::unexpected("hosting manifest: command " + entry.command +
                                   " is allowed by no permission");
        }
    }
    return {};
}

std::string content_security_policy(std::optional<std::string_view> server_origin) {
    std::string policy(kPolicyBeforeFrames);
    if (server_origin) {
        // The space makes the origin one more source after 'self' in `frame-src`. The text goes in
        // as given, so it must already be a valid source expression; without an origin only the
        // page's own frames are allowed.
        policy += ' ';
        policy += *server_origin;
    }
    policy += kPolicyAfterFrames;
    return policy;
}

std::expected<HostingManifest, std::string> build_hosting_manifest(
    std::optional<std::string_view> server_origin) {
    HostingManifest manifest{
        .package =
            {
                .product_name = "Tallowin",
                .version = core::build_info::kVersion,
                .identifier = "app.tallowin.desktop",
                .package_name = "tallowin-desktop",
                .description = "The Tallowin desktop shell: thin glue between the operating "
                               "system and tallowin-shell-core",
            },
        .windows = {{
            .label = std::string(kMainWindow),
            .page = "index.html",
            .title = "Tallowin",
            .width = 1200,
            .height = 800,
            .min_width = 800,
            .min_height = 560,
        }},
        .content_security_policy = content_security_policy(server_origin),
        .permission_manifests = {app_acl_manifest(), event_manifest()},
        .capability = main_window_capability(),
        .services =
            {
                .deep_link = {.desktop_schemes = {"tallowin"}},
                .updater =
                    {
                        .endpoints = {},
                        .pubkey = TALLOWIN_UPDATER_PUBKEY,
                        .require_signed_version = true,
                    },
            },
        .default_icon = default_icon(),
        .files = embedded_files(),
    };
    // Runs on the finished manifest, since the check needs the permissions and the capability side
    // by side.
    if (auto checked = check_hosting_manifest(manifest); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    return manifest;
}

}  // namespace tallowin::desktop::manifest
