import { describe, expect, it } from "vitest";
import { browserPlatform, keyPlatform, shortcutHint } from "./keyHints.ts";

describe("keyPlatform", () => {
  it.each([
    ["the shell on macOS", "macos", "Linux x86_64", "mac"],
    ["the shell on Linux", "linux", "MacIntel", "other"],
    ["a browser on a Mac", null, "MacIntel", "mac"],
    ["a browser on an iPad", null, "iPad", "mac"],
    ["a browser on Linux", null, "Linux x86_64", "other"],
    ["a browser on Windows", null, "Win32", "other"],
    ["a browser that does not say", null, "", "other"],
    ["a shell reply without a platform", "", "macOS", "mac"],
  ] as const)("%s", (_case, shell, browser, platform) => {
    expect(keyPlatform(shell, browser)).toBe(platform);
  });
});

describe("shortcutHint", () => {
  it.each([
    ["B", "mac", "+", "⌘B"],
    ["B", "other", "+", "Ctrl+B"],
    ["↵", "mac", "+", "⌘↵"],
    ["↵", "other", "+", "Ctrl+↵"],
    ["K", "mac", " ", "⌘K"],
    ["K", "other", " ", "Ctrl K"],
  ] as const)("%s on %s joined by %j → %s", (key, platform, joiner, hint) => {
    expect(shortcutHint(key, platform, joiner)).toBe(hint);
  });
});

describe("browserPlatform", () => {
  it.each([
    ["the newer report first", { platform: "Linux x86_64", userAgentData: { platform: "macOS" } }, "macOS"],
    ["the older one without it", { platform: "Win32" }, "Win32"],
    ["nothing", {}, ""],
    ["no navigator", undefined, ""],
  ])("%s", (_case, nav, platform) => {
    expect(browserPlatform(nav)).toBe(platform);
  });
});
