/*
 * Checks gate_call as a pure decision over a manifest and four values: key, window label, page URI
 * and command name. A table runs the built manifest through the verdicts, with rows that fail more
 * than one check to show which check wins. A second test edits a copy of that manifest to show
 * that the capability, and not a fixed list, decides a refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/bridge_gate.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

// The static is filled by the lambda on the first call, so the tests share one built manifest. It
// is const: a test that needs a different capability takes a copy.
const manifest::HostingManifest& built_manifest() {
    static const manifest::HostingManifest manifest = [] {
        auto built = manifest::build_hosting_manifest(std::nullopt);
        EXPECT_TRUE(built) << built.error();
        return std::move(*built);
    }();
    return manifest;
}

constexpr std::string_view kOwnPage = "tallowin-app://localhost/c/w1/c1";

TEST(BridgeGate, DecidesInTheOrderKeyWindowAndOriginCapability) {
    struct Case {
        bool key;
        std::string_view label;
        std::string_view uri;
        std::string_view command;
        GateVerdict verdict;
    };
    using enum GateVerdict;
    // Rows failing several checks fix the order. A false key gives Drop even with a foreign window
    // and page, and the label "Main" gives Refuse for "nonsense", which the main window would get
    // dispatched. Labels therefore compare with case, and the window is checked before the name.
    for (const auto& [key, label, uri, command, verdict] : std::vector<Case>{
             {true, "main", kOwnPage, "badge_set", Dispatch},
             {true, "main", "tallowin-app://localhost", "shell_config", Dispatch},
             {true, "main", kOwnPage, "plugin:event|listen", Listen},
             {true, "main", kOwnPage, "plugin:event|unlisten", Unlisten},
             // Names the capability does not know go on, to be answered "not found".
             {true, "main", kOwnPage, "Badge_set", Dispatch},
             {true, "main", kOwnPage, "badge_set ", Dispatch},
             {true, "main", kOwnPage, "", Dispatch},
             // The window shell's own commands only when granted.
             {true, "main", kOwnPage, "plugin:window|close", Refuse},
             {true, "main", kOwnPage, "plugin:event|emit", Refuse},
             {true, "main", kOwnPage, "plugin:updater|check", Refuse},
             // Another window, or a page that is not the application's own.
             {true, "other", kOwnPage, "badge_set", Refuse},
             {true, "Main", kOwnPage, "nonsense", Refuse},
             {true, "main", "https://example.invalid/", "badge_set", Refuse},
             {true, "main", "tallowin-app://localhost.example/", "badge_set", Refuse},
             {true, "main", "tallowin-app://localhost:1/", "plugin:event|listen", Refuse},
             {true, "main", "", "shell_config", Refuse},
             // No key: nothing else matters.
             {false, "main", kOwnPage, "badge_set", Drop},
             {false, "main", kOwnPage, "plugin:event|listen", Drop},
             {false, "other", "https://example.invalid/", "nonsense", Drop},
         }) {
        EXPECT_EQ(gate_call(built_manifest(), {key, label, uri, command}), verdict)
            << key << " " << label << " " << uri << " " << command;
    }
}

TEST(BridgeGate, ACommandTheCapabilityDeniesIsRefusedBeforeTheShellSeesIt) {
    // A copy, since the shared manifest must stay as built for the other test.
    manifest::HostingManifest manifest = built_manifest();
    manifest.capability.denied = {"badge_set"};
    EXPECT_EQ(gate_call(manifest, {true, "main", kOwnPage, "badge_set"}), GateVerdict::Refuse);
    // Denying one name leaves the others granted.
    EXPECT_EQ(gate_call(manifest, {true, "main", kOwnPage, "shell_config"}), GateVerdict::Dispatch);
    EXPECT_EQ(gate_refusal("badge_set"), "Command badge_set not allowed by ACL");
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
