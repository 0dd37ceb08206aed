/*
 * Checks the hosting manifest that is built into the program and the two functions that work from
 * it. The first tests pin the manifest's data and show that its checker refuses spoiled copies.
 * The serving tests put a small file table in place of the built-in one and ask `serve_asset` for
 * paths, policies and broken streams. After that the generated table is compared with the web
 * build on disk, and `capability_allows` is asked about commands from various windows and origins.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "manifest/asset_server.hpp"
#include "manifest/capability.hpp"
#include "manifest/default_icon.hpp"
#include "manifest/embedded_files.hpp"
#include "manifest/hosting_manifest.hpp"
#include "tallowin/core/build_info.hpp"

namespace tallowin::desktop::manifest {
namespace {

constexpr std::string_view kServer = "https://chat.example";

// The policy of a launch whose chat server is `frame_sources`' second entry, if any.
std::string policy_with_frames(std::string_view frame_sources) {
    // Spelled out in full, so a change to any directive in the program fails here; only the frame
    // sources vary between launches.
    return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
           "font-src 'self' data:; "
           "img-src 'self' data: blob: https: http://127.0.0.1:* http://localhost:*; "
           "media-src 'self' data: blob: https: http://127.0.0.1:* http://localhost:*; "
           "frame-src " +
           std::string(frame_sources) +
           "; "
           "connect-src 'self' ipc: http://ipc.localhost https: wss: http://127.0.0.1:* "
           "ws://127.0.0.1:* http://localhost:* ws://localhost:*; "
           "object-src 'none'; base-uri 'self'; form-action 'none'; frame-ancestors 'none'";
}

// Has to name the same origin as kServer, since `built_manifest` builds with that one.
const std::string kPolicy = policy_with_frames("'self' https://chat.example");

// On an error the expectation fails and an empty manifest comes back, so the calling test goes on
// without reading a value that is not there.
HostingManifest built_manifest() {
    auto manifest = build_hosting_manifest(kServer);
    EXPECT_TRUE(manifest.has_value()) << manifest.error();
    return manifest.value_or(HostingManifest{});
}

std::vector<std::uint8_t> brotli_compress(std::string_view text) {
    // Room for the worst case, because compressed data can be longer than its input. `size` goes
    // in as the capacity and comes back as the number of bytes written.
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
    std::size_t size = out.size();
    const bool ok = BrotliEncoderCompress(
        BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    EXPECT_TRUE(ok);
    out.resize(size);
    return out;
}

// A file table of the test's own, sorted by path like the generated one.
class FixtureTable {
  public:
    FixtureTable() = default;
    // A move hands over the map's nodes and the vector's buffer, so references into them stay
    // valid; a copy would have storage of its own.
    FixtureTable(const FixtureTable&) = delete;
    FixtureTable& operator=(const FixtureTable&) = delete;
    FixtureTable(FixtureTable&&) = default;
    FixtureTable& operator=(FixtureTable&&) = default;

    void add(std::string path, std::string_view content) {
        add_stream(std::move(path), brotli_compress(content));
    }
    // Takes the stream as it is, which lets a test store bytes that do not decompress. Adding a
    // path again replaces its stream.
    void add_stream(std::string path, std::vector<std::uint8_t> stream) {
        streams_[std::move(path)] = std::move(stream);
        // Rebuilt from the map on each addition, which keeps the paths sorted and unique in
        // whatever order they are added. A span taken from `files` earlier must be fetched again
        // afterwards.
        entries_.clear();
        for (const auto& [key, bytes] : streams_) {
            entries_.push_back({key, bytes});
        }
    }
    std::span<const EmbeddedFile> files() const { return entries_; }

  private:
    std::map<std::string, std::vector<std::uint8_t>> streams_;
    std::vector<EmbeddedFile> entries_;
};

// Each file's content names its own path, so a response body shows which file was served.
// /guide.html and /guide/index.html are both there to show which of them wins.
FixtureTable site_fixture() {
    FixtureTable table;
    for (const char* path :
         {"/index.html", "/about.html", "/docs/index.html", "/guide.html", "/guide/index.html",
          "/assets/app.js", "/assets/app.css", "/robots.txt", "/site.webmanifest", "/favicon.ico",
          "/favicon.svg", "/favicon-32.png", "/assets/sans-latin-wght-normal.woff2", "/data.json",
          "/blob.bin", "/README"}) {
        table.add(path, std::string("content of ") + path);
    }
    return table;
}

// ---- The manifest's data -------------------------------------------------------------------

TEST(HostingManifestTest, PackageAndTheOneWindow) {
    const HostingManifest manifest = built_manifest();
    EXPECT_EQ(manifest.package.product_name, "Tallowin");
    EXPECT_EQ(manifest.package.version, core::build_info::kVersion);
    EXPECT_EQ(manifest.package.identifier, "app.tallowin.desktop");
    EXPECT_EQ(manifest.package.package_name, "tallowin-desktop");

    ASSERT_EQ(manifest.windows.size(), 1u);
    const WindowEntry& window = manifest.windows.front();
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.page, "index.html");
    EXPECT_EQ(window.title, "Tallowin");
    EXPECT_EQ(window.width, 1200);
    EXPECT_EQ(window.height, 800);
    EXPECT_EQ(window.min_width, 800);
    EXPECT_EQ(window.min_height, 560);
}

TEST(HostingManifestTest, ContentSecurityPolicyWithoutOutsideFontHosts) {
    EXPECT_EQ(built_manifest().content_security_policy, kPolicy);
}

// File previews are frames of the chat server: the page may frame its own pages and the
// configured server's, and no other site.
TEST(HostingManifestTest, FramesComeOnlyFromThePageAndTheConfiguredServer) {
    struct Case {
        std::optional<std::string_view> server_origin;
        std::string_view frame_sources;
    };
    const Case cases[] = {
        {"https://chat.example", "'self' https://chat.example"},
        {"https://chat.example:8443", "'self' https://chat.example:8443"},
        {"http://127.0.0.1:8787", "'self' http://127.0.0.1:8787"},
        {std::nullopt, "'self'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server_origin.value_or("(refused)"));
        const auto manifest = build_hosting_manifest(c.server_origin);
        ASSERT_TRUE(manifest) << manifest.error();
        EXPECT_EQ(manifest->content_security_policy, policy_with_frames(c.frame_sources));
    }
}

TEST(HostingManifestTest, AppAclDeclaresAnAllowAndADenyPermissionPerCommand) {
    const HostingManifest manifest = built_manifest();
    const auto acl = std::ranges::find(manifest.permission_manifests, kAppAclManifest,
                                       &PermissionManifest::name);
    ASSERT_NE(acl, manifest.permission_manifests.end());
    // The checker test further down removes a permission through `front()` and relies on this
    // position.
    EXPECT_EQ(manifest.permission_manifests.front().name, kAppAclManifest);

    struct Case {
        std::string command, allow, deny;
    };
    const std::vector<Case> cases = {
        {"badge_set", "allow-badge-set", "deny-badge-set"},
        {"crash_take", "allow-crash-take", "deny-crash-take"},
        {"notify_show", "allow-notify-show", "deny-notify-show"},
        {"open_external", "allow-open-external", "deny-open-external"},
        {"secret_delete", "allow-secret-delete", "deny-secret-delete"},
        {"secret_get", "allow-secret-get", "deny-secret-get"},
        {"secret_set", "allow-secret-set", "deny-secret-set"},
        {"shell_config", "allow-shell-config", "deny-shell-config"},
        {"shell_ready", "allow-shell-ready", "deny-shell-ready"},
        {"update_apply", "allow-update-apply", "deny-update-apply"},
    };
    // Two permissions for each of the ten commands make twenty, so one that is not in the table
    // fails the count.
    EXPECT_EQ(acl->permissions.size(), 2 * cases.size());
    const std::vector<std::string> none;
    for (const Case& c : cases) {
        // The identifier is the command with hyphens for underscores, after "allow-" or "deny-":
        // badge_set gives allow-badge-set.
        const auto allow = std::ranges::find(acl->permissions, c.allow, &Permission::identifier);
        const auto deny = std::ranges::find(acl->permissions, c.deny, &Permission::identifier);
        ASSERT_NE(allow, acl->permissions.end()) << c.allow;
        ASSERT_NE(deny, acl->permissions.end()) << c.deny;
        EXPECT_EQ(allow->allow, std::vector<std::string>{c.command});
        EXPECT_EQ(allow->deny, none);
        EXPECT_EQ(deny->allow, none);
        EXPECT_EQ(deny->deny, std::vector<std::string>{c.command});
    }
}

TEST(HostingManifestTest, MainWindowCapabilityInOrder) {
    const HostingManifest manifest = built_manifest();
    // The order is part of the check. It is alphabetical by command, which puts the two plugin
    // commands between open_external and secret_delete.
    const std::vector<std::string> expected = {
        "badge_set",     "crash_take",          "notify_show",
        "open_external", "plugin:event|listen", "plugin:event|unlisten",
        "secret_delete", "secret_get",          "secret_set",
        "shell_config",  "shell_ready",         "update_apply",
    };
    std::vector<std::string> commands;
    for (const CapabilityEntry& entry : manifest.capability.allowed) {
        commands.push_back(entry.command);
        EXPECT_EQ(entry.window_pattern, "main") << entry.command;
        EXPECT_TRUE(entry.app_origin_only) << entry.command;
    }
    EXPECT_EQ(commands, expected);
    EXPECT_TRUE(manifest.capability.denied.empty());
}

TEST(HostingManifestTest, ServiceSettings) {
    const ServiceSettings services = built_manifest().services;
    EXPECT_EQ(services.deep_link.desktop_schemes, std::vector<std::string>{"tallowin"});
    EXPECT_TRUE(services.updater.endpoints.empty());
    // The base64 text of a minisign public-key file (its comment line and its key line).
    EXPECT_EQ(services.updater.pubkey.size(), 152u);
    EXPECT_TRUE(services.updater.pubkey.starts_with("dW50cnVzdGVkIGNvbW1lbnQ6"));
    EXPECT_TRUE(services.updater.require_signed_version);
}

TEST(HostingManifestTest, DefaultIconIsTheBrandMark) {
    const Icon icon = built_manifest().default_icon;
    ASSERT_EQ(icon.width, 32u);
    ASSERT_EQ(icon.height, 32u);
    // 32 rows of 32 pixels at four bytes each make 4096.
    ASSERT_EQ(icon.rgba.size(), 4096u);
    const auto pixel = [&](std::size_t x, std::size_t y) {
        // Pixels lie row by row: (2, 16) is pixel 16 * 32 + 2 = 514 and starts at byte 2056.
        const std::size_t at = (y * 32 + x) * 4;
        return std::vector<int>(icon.rgba.begin() + static_cast<std::ptrdiff_t>(at),
                                icon.rgba.begin() + static_cast<std::ptrdiff_t>(at + 4));
    };
    EXPECT_EQ(pixel(0, 0)[3], 0) << "the rounded corner is transparent";
    const std::vector<int> top_left = pixel(2, 16);
    const std::vector<int> bottom_right = pixel(29, 29);
    EXPECT_EQ(top_left[3], 255) << "the field is opaque";
    // Within a pixel, index 0 is red, 2 is blue and 3 is alpha, so more blue than red stands for
    // indigo and the reverse for pink.
    EXPECT_GT(top_left[2], top_left[0]) << "the field begins indigo";
    EXPECT_GT(bottom_right[0], bottom_right[2]) << "and ends pink";
    int white = 0;
    for (std::size_t at = 0; at < icon.rgba.size(); at += 4) {
        // Blended edge pixels that fall below 240 in any colour, or are not fully opaque, do not
        // count.
        const bool opaque_white = icon.rgba[at] >= 240 && icon.rgba[at + 1] >= 240 &&
                                  icon.rgba[at + 2] >= 240 && icon.rgba[at + 3] == 255;
        white += opaque_white ? 1 : 0;
    }
    EXPECT_GT(white, 20) << "the heavy white strokes of the small mark";
}

TEST(HostingManifestTest, CheckRefusesMalformedBuiltInValues) {
    struct Case {
        const char* what;
        // Breaks one thing in a manifest that has just passed the check, so the error can only
        // come from that change.
        std::function<void(HostingManifest&)> spoil;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"short version", [](HostingManifest& m) { m.package.version = "0.1"; },
         "hosting manifest: version \"0.1\" is not a semantic version"},
        {"prefixed version", [](HostingManifest& m) { m.package.version = "v0.1.7"; },
         "hosting manifest: version \"v0.1.7\" is not a semantic version"},
        {"empty window pattern",
         [](HostingManifest& m) { m.capability.allowed.front().window_pattern.clear(); },
         "hosting manifest: command badge_set has an empty window pattern"},
        {"command of no permission",
         [](HostingManifest& m) {
             m.capability.allowed.push_back({"plugin:window|close", "main", true});
         },
         "hosting manifest: command plugin:window|close is allowed by no permission"},
        {"app command of no permission",
         [](HostingManifest& m) {
             m.capability.allowed.push_back({"reboot", "main", true});
         },
         "hosting manifest: command reboot is allowed by no permission"},
        {"permission that only denies",
         [](HostingManifest& m) {
             // deny-secret-get stays, but its allow list is empty, so nothing allows the command
             // any more although the capability still lists it.
             std::erase_if(m.permission_manifests.front().permissions,
                           [](const Permission& p) { return p.identifier == "allow-secret-get"; });
         },
         "hosting manifest: command secret_get is allowed by no permission"},
    };
    for (const Case& c : cases) {
        HostingManifest manifest = built_manifest();
        ASSERT_TRUE(check_hosting_manifest(manifest).has_value());
        c.spoil(manifest);
        const auto checked = check_hosting_manifest(manifest);
        ASSERT_FALSE(checked.has_value()) << c.what;
        EXPECT_EQ(checked.error(), c.error) << c.what;
    }
}

// ---- Serving --------------------------------------------------------------------------------

TEST(AssetServerTest, ResolvesPathsAndTypes) {
    const FixtureTable table = site_fixture();
    HostingManifest manifest = built_manifest();
    // The manifest only refers to the table's entries, so `table` has to outlive each use of
    // `manifest`.
    manifest.files = table.files();

    struct Case {
        std::string request, file, content_type;
    };
    // A path is tried as a file, then with .html, then as a folder with index.html: /about gives
    // /about.html, /docs gives /docs/index.html, and /guide takes /guide.html over the folder.
    // What matches nothing gets /index.html with status 200, so the page can handle addresses such
    // as /settings. Escapes are decoded first, so app%2Ejs finds app.js. A cut-off escape, an
    // encoded zero byte or a ".." matches no file and ends at /index.html too.
    const std::vector<Case> cases = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/c/w1/c1", "/index.html", "text/html"},
        {"/c/w1/c1/", "/index.html", "text/html"},
        {"/settings", "/index.html", "text/html"},
        {"/about", "/about.html", "text/html"},
        {"/docs", "/docs/index.html", "text/html"},
        {"/docs/", "/docs/index.html", "text/html"},
        {"/guide", "/guide.html", "text/html"},
        {"/robots.txt", "/robots.txt", "text/plain"},
        {"/site.webmanifest", "/site.webmanifest", "application/manifest+json"},
        {"/assets/app.js", "/assets/app.js", "text/javascript"},
        {"/assets/app.css", "/assets/app.css", "text/css"},
        {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
        {"/favicon.svg", "/favicon.svg", "image/svg+xml"},
        {"/favicon-32.png", "/favicon-32.png", "image/png"},
        {"/assets/sans-latin-wght-normal.woff2", "/assets/sans-latin-wght-normal.woff2",
         "font/woff2"},
        {"/data.json", "/data.json", "application/json"},
        {"/blob.bin", "/blob.bin", "application/octet-stream"},
        {"/README", "/README", "application/octet-stream"},
        {"/assets/missing.js", "/index.html", "text/html"},
        {"/assets/app%2Ejs", "/assets/app.js", "text/javascript"},
        {"/assets/app.js%", "/index.html", "text/html"},
        {"/assets/app.js%2", "/index.html", "text/html"},
        {"/robots.txt%00", "/index.html", "text/html"},
        {"/assets/../robots.txt", "/index.html", "text/html"},
        {"/%2E%2E/%2e%2e/etc/passwd", "/index.html", "text/html"},
        {"//", "/index.html", "text/html"},
    };
    for (const Case& c : cases) {
        const AssetResponse response = serve_asset(manifest, c.request, {});
        EXPECT_EQ(response.status, 200) << c.request;
        EXPECT_EQ(response.body, "content of " + c.file) << c.request;
        EXPECT_EQ(response.content_type, c.content_type) << c.request;
        // Only HTML carries a policy; scripts, styles, images and other files go out without one.
        EXPECT_EQ(response.content_security_policy.has_value(), c.content_type == "text/html")
            << c.request;
    }
}

TEST(AssetServerTest, HtmlCarriesThePolicyWithTheScriptHashes) {
    const FixtureTable table = site_fixture();
    HostingManifest manifest = built_manifest();
    manifest.files = table.files();

    EXPECT_EQ(serve_asset(manifest, "/c/w1/c1", {}).content_security_policy, kPolicy);

    // Hashes are passed as bare base64; `serve_asset` adds the quotes and the sha256- prefix.
    const std::vector<std::string> hashes = {"AAAA+/8=", "BBBB"};
    const std::string policy(kPolicy);
    std::string expected = policy;
    // 18 is the length of "script-src 'self';" with its semicolon, so the replacement has to bring
    // the semicolon back.
    expected.replace(policy.find("script-src 'self';"), 18,
                     "script-src 'self' 'sha256-AAAA+/8=' 'sha256-BBBB';");
    EXPECT_EQ(serve_asset(manifest, "/", hashes).content_security_policy, expected);
    EXPECT_EQ(serve_asset(manifest, "/assets/app.js", hashes).content_security_policy,
              std::nullopt);
}

TEST(AssetServerTest, HashesJoinScriptSrcWhereverItStands) {
    FixtureTable table;
    table.add("/index.html", "page");
    HostingManifest manifest = built_manifest();
    manifest.files = table.files();
    const std::vector<std::string> hashes = {"H"};

    struct Case {
        std::string policy, expected;
    };
    // The directive may stand first, last without a semicolon, or between others. The last row has
    // no script-src of its own: the name inside worker-script-src does not count, and the policy
    // stays as it was.
    const std::vector<Case> cases = {
        {"script-src 'self'", "script-src 'self' 'sha256-H'"},
        {"script-src 'self'; object-src 'none'", "script-src 'self' 'sha256-H'; object-src 'none'"},
        {"default-src 'self'; script-src 'self'",
         "default-src 'self'; script-src 'self' 'sha256-H'"},
        {"default-src 'self'; worker-script-src 'self'",
         "default-src 'self'; worker-script-src 'self'"},
    };
    for (const Case& c : cases) {
        manifest.content_security_policy = c.policy;
        EXPECT_EQ(serve_asset(manifest, "/", hashes).content_security_policy, c.expected)
            << c.policy;
    }
}

TEST(AssetServerTest, BrokenTables) {
    FixtureTable table;
    table.add("/robots.txt", "rules");
    HostingManifest manifest = built_manifest();
    manifest.files = table.files();
    // Unknown paths normally end at /index.html; with no such file in the table there is nothing
    // left to serve.
    EXPECT_EQ(serve_asset(manifest, "/settings", {}).status, 404)
        << "no page shell to fall back on";
    EXPECT_EQ(serve_asset(manifest, "/robots.txt", {}).body, "rules");

    // Without its last byte the stream has no proper end. The response must then be an error, not
    // the part that could be decompressed.
    std::vector<std::uint8_t> truncated = brotli_compress(std::string(1000, 'x') + "tail");
    truncated.pop_back();
    std::vector<std::uint8_t> trailing = brotli_compress("page");
    // The stream itself is complete, but one byte follows it, and that counts as broken too.
    trailing.push_back(0);
    table.add_stream("/index.html", {0xff, 0xff, 0xff, 0xff});
    table.add_stream("/short.txt", truncated);
    table.add_stream("/long.txt", trailing);
    // The additions above rebuilt the entries, so the span set earlier is out of date.
    manifest.files = table.files();
    for (const char* path : {"/", "/short.txt", "/long.txt"}) {
        const AssetResponse response = serve_asset(manifest, path, {});
        EXPECT_EQ(response.status, 500) << path;
        EXPECT_EQ(response.body, "") << path;
        EXPECT_EQ(response.content_security_policy, std::nullopt) << path;
    }
}

// ---- The generated table and the web build -------------------------------------------------

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedFilesTest, TableIsTheWebBuild) {
    // Has to be the web build that the table was generated from, or the comparison below fails.
    const std::filesystem::path dist = TALLOWIN_WEB_DIST_DIR;
    std::set<std::string> on_disk;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dist)) {
        if (entry.is_regular_file()) {
            // Puts the name into the table's form, with a leading slash and forward slashes:
            // assets/app.js becomes /assets/app.js.
            on_disk.insert("/" + entry.path().lexically_relative(dist).generic_string());
        }
    }
    // Stops at a wrong or empty folder before the comparisons, which would otherwise say little
    // about the cause.
    ASSERT_TRUE(on_disk.contains("/index.html"));

    const std::span<const EmbeddedFile> files = embedded_files();
    std::vector<std::string> keys;
    for (const EmbeddedFile& file : files) {
        keys.emplace_back(file.path);
    }
    // Looks for a neighbour pair whose left side is greater than or equal to the right. Finding
    // none proves the keys strictly ascending, so a duplicate fails just as a wrong order does.
    EXPECT_TRUE(std::ranges::adjacent_find(keys, std::greater_equal<>()) == keys.end())
        << "the table is sorted and unique";
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), on_disk);

    const HostingManifest manifest = built_manifest();
    // Same address, not just the same content: the manifest points at the generated table and
    // holds no copy.
    ASSERT_EQ(manifest.files.data(), files.data());
    for (const std::string& key : keys) {
        const AssetResponse response = serve_asset(manifest, key, {});
        EXPECT_EQ(response.status, 200) << key;
        // `substr(1)` drops the leading slash, since joining an absolute path would replace `dist`
        // altogether. Comparing inside EXPECT_TRUE keeps whole files out of the failure message.
        EXPECT_TRUE(response.body == read_file(dist / key.substr(1))) << key;
    }
}

// ---- The capability -------------------------------------------------------------------------

TEST(CapabilityTest, MainWindowOfTheAppOriginOnly) {
    const HostingManifest manifest = built_manifest();
    struct Case {
        std::string command, window;
        bool app_origin;
        CapabilityDecision decision;
    };
    std::vector<Case> cases;
    // Each listed command passes only from the window "main" on the app's own origin; changing
    // either one is enough to refuse it.
    for (const char* command :
         {"badge_set", "crash_take", "notify_show", "open_external", "secret_delete", "secret_get",
          "secret_set", "shell_config", "shell_ready", "update_apply", "plugin:event|listen",
          "plugin:event|unlisten"}) {
        cases.push_back({command, "main", true, CapabilityDecision::Allowed});
        cases.push_back({command, "main", false, CapabilityDecision::NotAllowed});
        cases.push_back({command, "other", true, CapabilityDecision::NotAllowed});
        cases.push_back({command, "", true, CapabilityDecision::NotAllowed});
    }
    // Names must match exactly: another case, a trailing blank, a mere beginning such as "secret"
    // and the empty name are all refused, as are plugin commands that are not listed.
    for (const char* command :
         {"plugin:window|close", "plugin:webview|create", "plugin:updater|check",
          "plugin:notification|notify", "plugin:opener|open_url", "plugin:deep-link|register",
          "plugin:event|emit", "plugin:event", "Badge_set", "badge_set ", "secret", ""}) {
        cases.push_back({command, "main", true, CapabilityDecision::NotAllowed});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(capability_allows(manifest, c.command, c.window, c.app_origin), c.decision)
            << c.command << " from " << c.window << (c.app_origin ? "" : " (foreign origin)");
    }
}

TEST(CapabilityTest, DeniedFirstAndWildcardWindows) {
    HostingManifest manifest = built_manifest();
    // secret_get is still in the allowed list, so the refusal below shows that the denied list
    // wins over it.
    manifest.capability.denied = {"secret_get"};
    // "*" stands for any window label, but the entry's origin rule still applies: a foreign origin
    // is refused even so.
    manifest.capability.allowed.push_back({"zz_any_window", "*", true});
    // With the last field false the entry also accepts a foreign origin, while its window pattern
    // stays "main".
    manifest.capability.allowed.push_back({"zz_remote", "main", false});

    EXPECT_EQ(capability_allows(manifest, "secret_get", "main", true),
              CapabilityDecision::NotAllowed);
    EXPECT_EQ(capability_allows(manifest, "secret_set", "main", true), CapabilityDecision::Allowed);
    EXPECT_EQ(capability_allows(manifest, "zz_any_window", "other", true),
              CapabilityDecision::Allowed);
    EXPECT_EQ(capability_allows(manifest, "zz_any_window", "other", false),
              CapabilityDecision::NotAllowed);
    EXPECT_EQ(capability_allows(manifest, "zz_remote", "main", false), CapabilityDecision::Allowed);
}

}  // namespace
}  // namespace tallowin::desktop::manifest
