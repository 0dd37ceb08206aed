import { describe, expect, it } from "vitest";
import { heartbeatInBounds, heartbeatText, parseBudget, readCustomSeconds, runDetail } from "./agentPolicySettings.ts";

describe("budget and heartbeat inputs", () => {
  it.each([
    ["", { ok: true, value: null }],
    ["  ", { ok: true, value: null }],
    ["12.5", { ok: true, value: 12.5 }],
    ["0", { ok: true, value: 0 }],
    ["-1", { ok: false }],
    ["abc", { ok: false }],
    ["1e999", { ok: false }],
  ])("budget %j reads %j", (typed, expected) => {
    expect(parseBudget(typed)).toEqual(expected);
  });

  it.each([
    [4, false],
    [5, true],
    [86400, true],
    [90000, false],
  ])("interval %i in bounds: %s", (seconds, expected) => {
    expect(heartbeatInBounds(seconds)).toBe(expected);
  });

  it("reads custom seconds as whole numbers and labels presets", () => {
    expect([readCustomSeconds(""), readCustomSeconds("42.9"), readCustomSeconds("x")]).toEqual([0, 42, 0]);
    expect([heartbeatText(3600), heartbeatText(42)]).toEqual(["Hourly", "42s"]);
  });
});

describe("runDetail", () => {
  const run = { id: "r", status: "ok", trigger: "mention", errorText: "", trace: [], summary: "", startedAt: "", durationSec: null };
  it.each([
    ["the error first", { errorText: "boom", trace: ["a"], summary: "s" }, "boom"],
    ["else four trace steps", { trace: ["a", "b", "c", "d", "e"], summary: "s" }, "a · b · c · d"],
    ["else the summary", { summary: "wrote notes" }, "wrote notes"],
    ["else nothing", {}, ""],
  ])("%s", (_case, change, expected) => {
    expect(runDetail({ ...run, ...change })).toBe(expected);
  });
});
