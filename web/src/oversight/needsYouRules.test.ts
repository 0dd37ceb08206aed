import { describe, expect, it } from "vitest";
import { actionLabel, followableLink, kindLabel, needsYouCall, needsYouTile } from "./needsYouRules.ts";

describe("needs-you labels", () => {
  it.each([
    ["mark_all_done", "mark all_done"],
    ["recheck", "recheck"],
  ])("action %s reads %s", (action, label) => {
    expect(actionLabel(action)).toBe(label);
  });

  it("a kind shows every underscore as a space", () => {
    expect(kindLabel("connector_error_x")).toBe("connector error x");
  });
});

describe("needsYouTile", () => {
  it.each([
    ["critical", { tint: "critical", warning: true }],
    ["high", { tint: "high", warning: true }],
    ["normal", { tint: "normal", warning: false }],
    ["", { tint: "normal", warning: false }],
    ["urgent", { tint: "normal", warning: true }],
    ["low", { tint: "normal", warning: true }],
  ])("priority %j gives %j", (priority, tile) => {
    expect(needsYouTile(priority)).toEqual(tile);
  });
});

describe("needsYouCall", () => {
  it.each([
    ["approval", "deny", "", { path: "/approvals/ap%2F1", body: { decision: "deny" } }],
    ["approval", "approve", "ok", { path: "/approvals/ap%2F1", body: { decision: "approve", note: "ok" } }],
    ["app_publish", "reject", "", { path: "/apps/ap%2F1/review", body: { decision: "reject" } }],
    [
      "workflow_wait",
      "resume",
      "",
      { path: "/workflow-runs/ap%2F1/resume", body: { approved: true, output: { reviewedFrom: "needs-you" } } },
    ],
    [
      "workflow_wait",
      "cancel",
      "",
      { path: "/workflow-runs/ap%2F1/control", body: { action: "cancel", reason: "Cancelled from Needs you" } },
    ],
    ["workflow_wait", "steer", "left", { path: "/workflow-runs/ap%2F1/control", body: { action: "steer", text: "left" } }],
    ["workflow_wait", "pause", "", null],
    ["connector_error", "recheck", "", { path: "/connectors/ap%2F1/check", body: {} }],
    ["budget", "raise", "", null],
  ])("%s %s", (kind, action, answer, expected) => {
    expect(needsYouCall(kind, "ap/1", action, answer)).toEqual(expected);
  });
});

describe("followableLink", () => {
  it.each([
    ["/c/c_general", { kind: "app", path: "/c/c_general" }],
    ["https://example.com/run/1", { kind: "web", href: "https://example.com/run/1" }],
    ["http://example.com/", null],
    ["javascript:alert(1)", null],
    ["//evil.example/path", null],
    ["/\\evil.example", null],
    [" /c/c_general", null],
    ["/c/c_general\t", null],
    ["/c/a b", null],
    ["data:text/html,hi", null],
    ["", null],
    [42, null],
  ])("%s", (link, expected) => {
    expect(followableLink(link)).toEqual(expected);
  });
});
