import { describe, expect, it } from "vitest";
import type { AgentRun, DirectoryMember, RunFailure } from "../state/index.ts";
import { runAgentName, runFailureLabels, runFailureSummary, runFailureText, runPhaseLabels, shownFailures, shownRuns } from "./runPills.ts";

describe("runPhaseLabels", () => {
  it.each([
    [0, "mention", "reading the thread"],
    [1199, "mention", "reading the thread"],
    [1200, "mention", "drafting a reply"],
    [3499, "mention", "drafting a reply"],
    [1200, "dm", "replying to you"],
    [2000, "scheduled", "checking the channel for anything relevant"],
    [2000, "assigned", "picking up work"],
    [2000, "approval_response", "acting on your approval"],
    [2000, "test", "running a test heartbeat"],
    [2000, "webhook", "working"],
    [2000, "constructor", "working"],
    [3500, "mention", "thinking"],
    [11_999, "mention", "thinking"],
    [12_000, "mention", "still thinking (long answer)"],
    [29_999, "mention", "still thinking (long answer)"],
    [30_000, "mention", "running tools / waiting on model"],
    [179_999, "dm", "running tools / waiting on model"],
  ])("at %i ms a %s run is %j", (elapsed, trigger, text) => {
    expect(runPhaseLabels(elapsed, trigger)).toBe(text);
  });
});

describe("runFailureText", () => {
  const freeText = "x".repeat(100);
  it.each([
    ["output rejected: empty_body", "returned an empty reply"],
    ["output rejected:empty_body", "returned an empty reply"],
    ["Output   Rejected:   bearer_token_leak and more", "leaked its auth token"],
    ["guard: new_code", "blocked (new_code)"],
    ["OUTPUT REJECTED: EMPTY_BODY", "blocked (EMPTY_BODY)"],
    ["guard: toString", "blocked (toString)"],
    ["guard rejected empty_body", "guard rejected empty_body"],
    ["2fa: empty_body", "2fa: empty_body"],
    ["timeout after 30s", "timeout after 30s"],
    ["y".repeat(80), "y".repeat(80)],
    [freeText, `${"x".repeat(77)}…`],
    ["😀".repeat(81), `${"😀".repeat(77)}…`],
  ])("%j reads %j", (error, text) => {
    expect(runFailureText(error)).toBe(text);
  });

  it("names all sixteen codes", () => {
    expect(Object.keys(runFailureLabels)).toHaveLength(16);
    for (const [code, text] of Object.entries(runFailureLabels)) {
      expect(runFailureText(`output rejected: ${code}`)).toBe(text);
    }
  });

  it.each([
    [[], "unknown"],
    [["guard: empty_body"], "returned an empty reply"],
    [["guard: empty_body", "guard: curl_transcript", "oops"], "returned an empty reply (+2 more)"],
  ])("summarises %j as %j", (errors, text) => {
    expect(runFailureSummary(errors)).toBe(text);
  });
});

const directory: Record<string, DirectoryMember> = {
  m_ada: { memberId: "m_ada", name: "Ada", kind: "user", id: "ag_1" } as DirectoryMember,
  m_bot: { memberId: "m_bot", name: "Helper Bot", kind: "agent", id: "ag_1" } as DirectoryMember,
};

describe("runAgentName", () => {
  it.each([
    [{ agentId: "ag_1", agentName: "Scout", agentHandle: "scout" }, "Scout"],
    [{ agentId: "ag_1", agentName: null, agentHandle: "scout" }, "Helper Bot"],
    [{ agentId: "m_bot", agentName: null, agentHandle: "scout" }, "@scout"],
    [{ agentId: "ag_9", agentName: "", agentHandle: null }, "agent"],
    [{ agentId: null, agentName: null, agentHandle: null }, "agent"],
  ])("%j is called %j", (record, name) => {
    expect(runAgentName(record, directory)).toBe(name);
  });
});

const run = (startedAt: number, trigger = "mention"): AgentRun => ({
  agentId: "ag_1",
  agentName: null,
  agentHandle: "scout",
  trigger,
  startedAt,
});

describe("shownRuns", () => {
  it("shows runs younger than three minutes, oldest first, with whole seconds", () => {
    const now = 1_000_000;
    const runs = { late: run(now - 7_400), gone: run(now - 180_000), early: run(now - 179_999, "dm") };
    expect(shownRuns(runs, directory, now)).toEqual([
      { runId: "early", name: "Helper Bot", phase: "running tools / waiting on model", seconds: 179 },
      { runId: "late", name: "Helper Bot", phase: "thinking", seconds: 7 },
    ]);
  });

  it("reads a run that starts ahead of the clock as just begun", () => {
    expect(shownRuns({ r: run(5_000) }, {}, 1_000)).toEqual([{ runId: "r", name: "@scout", phase: "reading the thread", seconds: 0 }]);
  });
});

describe("shownFailures", () => {
  const failure = (runId: string, conversationId: string | null): RunFailure => ({
    runId,
    agentId: null,
    agentName: "Scout",
    agentHandle: null,
    conversationId,
    errors: ["output rejected: empty_body"],
    at: 0,
  });

  it("shows this conversation's failures and those without one", () => {
    const failures = [failure("here", "c1"), failure("there", "c2"), failure("anywhere", null)];
    expect(shownFailures(failures, directory, "c1").map((shown) => shown.runId)).toEqual(["here", "anywhere"]);
    expect(shownFailures(failures, directory, "c2")).toEqual([
      { runId: "there", name: "Scout", text: "returned an empty reply" },
      { runId: "anywhere", name: "Scout", text: "returned an empty reply" },
    ]);
  });
});
