import { describe, expect, it } from "vitest";
import type { MemberInfo } from "./members.ts";
import { assigneeCandidates, descriptionToSend, subtaskTally, titleToSend } from "./taskEdits.ts";
import { task } from "./workFixture.tsx";

describe("drafts", () => {
  it.each([
    ["   ", "Old", null],
    ["Old", "Old", null],
    [" Old ", "Old", null],
    ["  New  ", "Old", "New"],
  ])("title %j over %j sends %j", (draft, stored, sent) => {
    expect(titleToSend(draft, stored)).toBe(sent);
  });

  it.each([
    ["", null, null],
    [" x ", null, " x "],
    ["same", "same", null],
    ["", "had text", ""],
  ])("description %j over %j sends %j", (draft, stored, sent) => {
    expect(descriptionToSend(draft, stored)).toBe(sent);
  });
});

describe("assigneeCandidates", () => {
  const members: MemberInfo[] = Array.from({ length: 30 }, (_, at) => ({
    memberId: `m${at}`,
    name: at === 3 ? "Grace Hopper" : `Person ${at}`,
    handle: at === 4 ? "GRACE.bot" : `p${at}`,
    kind: at % 2 ? "agent" : "user",
  }));

  it("leaves out the assigned and offers at most 20", () => {
    const offered = assigneeCandidates(members, ["m0", "m1"], "");
    expect(offered).toHaveLength(20);
    expect(offered[0]?.memberId).toBe("m2");
  });

  it("matches the name or the handle in any case", () => {
    expect(assigneeCandidates(members, [], "grace").map((m) => m.memberId)).toEqual(["m3", "m4"]);
    expect(assigneeCandidates(members, ["m3"], "GrAcE").map((m) => m.memberId)).toEqual(["m4"]);
    expect(assigneeCandidates(members, [], "nobody")).toEqual([]);
  });
});

it("tallies done subtasks", () => {
  expect(subtaskTally([])).toBe("");
  expect(subtaskTally([task({ id: "a", status: "done" }), task({ id: "b" })])).toBe("1/2");
});
