#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The data, fixed when the executable is built, with which the window shell hosts the web
// client: the package identity, the one window, the page's content-security policy, the
// commands the page may call, the service settings, the default icon and the embedded files.
// Built once at start-up and never changed; safe to read from any thread.
namespace tallowin::desktop::manifest {

struct PackageInfo {
    std::string product_name;
    std::string version;  // semantic version text
    std::string identifier;
    std::string package_name;
    std::string description;
};

struct WindowEntry {
    std::string label;
    std::string page;  // application-relative path
    std::string title;
    double width = 0;
    double height = 0;
    double min_width = 0;
    double min_height = 0;
};

// RGBA, 8 bits per channel, rows top to bottom.
struct Icon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// One built web-client file: its absolute path key and its bytes as one brotli stream.
struct EmbeddedFile {
    std::string_view path;
    std::span<const std::uint8_t> brotli;
};

// One permission: the commands it lets through or refuses.
struct Permission {
    std::string identifier;
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

// A named set of permissions. The application's own commands are declared in the manifest
// named `kAppAclManifest`; a command of any other manifest reaches the bridge under the name
// "plugin:{manifest}|{command}".
struct PermissionManifest {
    std::string name;
    std::vector<Permission> permissions;
};

inline constexpr std::string_view kAppAclManifest = "__app-acl__";

// One command the page may call, and where from.
struct CapabilityEntry {
    std::string command;
    // The label of the window that may call it, or "*" for every window.
    std::string window_pattern;
    // The local context: only a page of the application's own origin may call it.
    bool app_origin_only = true;
};

// The commands open to the page, already resolved from the permissions granted to its window.
struct Capability {
    std::vector<CapabilityEntry> allowed;  // sorted by command, one entry per command
    std::vector<std::string> denied;       // commands refused whatever else allows them
};

struct DeepLinkSettings {
    // The URL schemes the application registers on the desktop.
    std::vector<std::string> desktop_schemes;
};

struct UpdaterSettings {
    // Release-manifest addresses; empty, since the check supplies its own when it runs.
    std::vector<std::string> endpoints;
    // The minisign public key that verifies update signatures: the base64 text of the
    // whole public-key file (its comment line and its key line).
    std::string pubkey;
    bool require_signed_version = true;
};

struct ServiceSettings {
    DeepLinkSettings deep_link;
    UpdaterSettings updater;
};

struct HostingManifest {
    PackageInfo package;
    // The setup step builds the main window from the first entry.
    std::vector<WindowEntry> windows;
    // Sent with every HTML page; the window shell adds its script hashes to `script-src`.
    std::string content_security_policy;
    // Ordered by name.
    std::vector<PermissionManifest> permission_manifests;
    // The capability of the window "main".
    Capability capability;
    ServiceSettings services;
    Icon default_icon;
    // Sorted by path, each path unique and beginning "/"; holds "/index.html".
    std::span<const EmbeddedFile> files;
};

// The page's content-security policy for a launch whose chat server is `server_origin` (none
// when its address was refused): the built-in policy, whose frames are the page's own and the
// server's (file previews).
std::string content_security_policy(std::optional<std::string_view> server_origin);

// The manifest built into this executable, for a launch whose chat server is `server_origin`
// (none when its address was refused). Fails only on a malformed built-in value.
std::expected<HostingManifest, std::string> build_hosting_manifest(
    std::optional<std::string_view> server_origin);

// Whether the manifest's values are well formed: the version is a semantic version, every
// allowed command has a window pattern and is allowed by a permission of its manifest.
std::expected<void, std::string> check_hosting_manifest(const HostingManifest& manifest);

}  // namespace tallowin::desktop::manifest
