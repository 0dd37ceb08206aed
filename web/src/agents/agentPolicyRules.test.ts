import { describe, expect, it } from "vitest";
import {
  effectiveChainPause,
  initialPolicyDraft,
  parseChainPause,
  policyChange,
  policyChangeLines,
  type PolicyConfig,
  type PolicyDraft,
} from "./agentPolicyRules.ts";

describe("effectiveChainPause", () => {
  it.each([
    [{}, 100],
    [{ chainPauseAt: 0 }, 0],
    [{ chainPauseAt: 1 }, 1],
    [{ chainPauseAt: 10000 }, 10000],
    [{ chainPauseAt: 10001 }, 100],
    [{ chainPauseAt: 2.5 }, 100],
    [{ chainPauseAt: "50" }, 100],
  ])("%j reads %i", (config, expected) => {
    expect(effectiveChainPause(config)).toBe(expected);
  });
});

describe("parseChainPause", () => {
  it.each([
    ["50", 50],
    [" 10000 ", 10000],
    ["0", null],
    ["007", null],
    ["10001", null],
    ["2.5", null],
    ["", null],
    ["-3", null],
  ])("%j parses to %s", (typed, expected) => {
    expect(parseChainPause(typed)).toBe(expected);
  });
});

describe("policyChange", () => {
  const draft = (config: PolicyConfig, change: Partial<PolicyDraft>): PolicyDraft => ({
    ...initialPolicyDraft(config),
    ...change,
  });

  it.each<[string, PolicyConfig, Partial<PolicyDraft>, boolean, PolicyConfig | "error"]>([
    ["unticking no-limit with 100 sends 100", { chainPauseAt: 0 }, { unlimited: false }, false, { chainPauseAt: 100 }],
    ["the default typed again sends nothing", {}, { chainText: "100" }, false, {}],
    ["a new number is sent", {}, { chainText: "50" }, false, { chainPauseAt: 50 }],
    ["ticking no-limit sends 0", { chainPauseAt: 20 }, { unlimited: true }, false, { chainPauseAt: 0 }],
    ["no-limit when already unlimited sends nothing", { chainPauseAt: 0 }, {}, false, {}],
    ["owner-only again sends nothing", {}, { dmPolicy: "owner" }, true, {}],
    ["any teammate is sent", {}, { dmPolicy: "team" }, true, { dmPolicy: "team" }],
    ["the DM choice is ignored when not offered", {}, { dmPolicy: "team" }, false, {}],
    ["a bad number blocks the whole change", {}, { dmPolicy: "team", chainText: "007" }, true, "error"],
    ["a bad number is ignored under no-limit", {}, { unlimited: true, chainText: "x" }, false, { chainPauseAt: 0 }],
  ])("%s", (_case, config, change, offerDm, expected) => {
    const result = policyChange(config, draft(config, change), offerDm);
    expect(result.ok ? result.config : "error").toEqual(expected);
  });

  it("describes what a change will do before it is saved", () => {
    expect(policyChangeLines({ chainPauseAt: 20 }, { dmPolicy: "team", chainPauseAt: 0 })).toEqual([
      "Who can DM: Only the owner → Any teammate",
      "Pause after: 20 bot messages → no limit",
    ]);
    expect(policyChangeLines({}, {})).toEqual([]);
  });
});
