import { describe, expect, it } from "vitest";
import { updateEventError, updateInstallError } from "./updateErrors.ts";

describe("updateEventError", () => {
  it.each<[string, { stage: string; kind: string; detail: string }, string]>([
    ["a check failure with an HTTP status", { stage: "check", kind: "http", detail: "503" }, "update check failed: http (503)"],
    ["the lowest status", { stage: "check", kind: "http", detail: "100" }, "update check failed: http (100)"],
    ["a detail that is a word", { stage: "check", kind: "network", detail: "timeout" }, "update check failed: network"],
    ["a number above 599", { stage: "check", kind: "http", detail: "600" }, "update check failed: http"],
    ["four digits", { stage: "check", kind: "http", detail: "0503" }, "update check failed: http"],
    ["any other stage", { stage: "download", kind: "signature", detail: "" }, "update install failed: signature"],
    ["a long kind", { stage: "check", kind: "k".repeat(60), detail: "" }, `update check failed: ${"k".repeat(40)}`],
  ])("%s", (_name, event, message) => {
    expect(updateEventError(event)).toEqual({ name: "UpdateError", message });
  });
});

describe("updateInstallError", () => {
  it.each<[string, unknown, string]>([
    ["the shell's text", "update: signature mismatch", "update install failed: update: signature mismatch"],
    ["an Error's message", new Error("update: none pending"), "update install failed: update: none pending"],
    ["whitespace collapsed and trimmed", "  update:\n\n  disk   full ", "update install failed: update: disk full"],
    ["a long text cut to 200", "e".repeat(250), `update install failed: ${"e".repeat(200)}`],
    ["nothing usable", 42, "update install failed"],
    ["an empty text", "   ", "update install failed"],
  ])("%s", (_name, error, message) => {
    expect(updateInstallError(error)).toEqual({ name: "UpdateError", message });
  });
});
