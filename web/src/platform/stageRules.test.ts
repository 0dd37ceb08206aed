import { describe, expect, it } from "vitest";
import { agentName, draftOf, ruleOn, stageBody, stageSettingsOf, withRule, type BoardStageSettings } from "./stageRules.ts";

const review: BoardStageSettings = {
  stage: "review",
  title: "Review",
  position: 4,
  instructions: "",
  entryRulesJson: {},
  exitRulesJson: { requireArtifact: true },
  agentId: "ag_quill",
  skill: "release-review",
  verification: "judge",
  escalationMemberId: "m_ada",
  nextStage: "done",
};

describe("stage rules", () => {
  it.each([
    [{ requireArtifact: true }, true],
    [{ requireArtifact: "true" }, false],
    [{ requireArtifact: 1 }, false],
    [{}, false],
    [null, false],
  ])("%j has the artifact rule on: %s", (rules, on) => expect(ruleOn(rules, "requireArtifact")).toBe(on));

  it("set one rule and keep every other key", () => {
    expect(withRule({ requireArtifact: "true", custom: { x: 1 } }, "requireArtifact", true)).toEqual({
      requireArtifact: true,
      custom: { x: 1 },
    });
    expect(withRule(undefined, "requireAssignee", false)).toEqual({ requireAssignee: false });
  });
});

describe("the stage dialog's body", () => {
  it.each([
    ["an unchanged copy", {}, { position: 4, skill: "release-review", agentId: "ag_quill", nextStage: "done" }],
    ["an empty position", { positionText: "" }, { position: 0 }],
    ["a typed position", { positionText: "2.5" }, { position: 2.5 }],
    ["a cleared skill", { skillText: "   " }, { skill: null }],
    ["no automatic agent", { agentId: null }, { agentId: null }],
    ["a terminal stage", { nextStage: null }, { nextStage: null }],
  ])("sends %s as expected", (_case, change, expected) => {
    expect(stageBody({ ...draftOf(review), ...change })).toMatchObject(expected);
  });

  it("passes the rules and the escalation through under the request's names", () => {
    const body = stageBody(draftOf(review));
    expect([body.entryRules, body.exitRules, body.escalationMemberId, body.verification]).toEqual([
      {},
      { requireArtifact: true },
      "m_ada",
      "judge",
    ]);
  });
});

describe("the stage list", () => {
  it("reads the stages in the order received, filling what is missing", () => {
    const stages = stageSettingsOf({
      stages: [
        { stage: "b", title: "B", position: 2, verification: "maybe", entryRulesJson: [] },
        { title: "no key" },
        { stage: "a", title: "A", position: 1, skill: "s" },
      ],
    });
    expect(stages.map((stage) => [stage.stage, stage.verification, stage.entryRulesJson, stage.skill])).toEqual([
      ["b", "maybe", {}, null],
      ["a", "none", {}, "s"],
    ]);
  });

  it.each([
    [null, "none"],
    ["ag_quill", "Quill"],
    ["ag_gone", "ag_gone"],
  ])("names agent %s as %s", (agentId, name) => expect(agentName(agentId, [{ id: "ag_quill", name: "Quill" }])).toBe(name));
});
