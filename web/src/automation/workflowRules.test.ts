import { describe, expect, it } from "vitest";
import type { WorkflowRun } from "./workflowRecords.ts";
import { approvalWaitTemplate, canDecide, parseDefinitionText, visibleRuns, webhookWaitTemplate } from "./workflowRules.ts";

describe("workflow definitions", () => {
  it("refuse text that is not JSON", () => {
    expect(parseDefinitionText("{")).toEqual({ ok: false, error: "Definition must be valid JSON." });
  });

  it.each([
    ["approval + wait", approvalWaitTemplate, "review", ["review", "cooldown", "done", "denied"]],
    ["webhook + wait", webhookWaitTemplate, "durable_wait", ["durable_wait", "done"]],
  ])("the %s template parses to its states", (_name, text, start, ids) => {
    const parsed = parseDefinitionText(text);
    expect(parsed.ok && (parsed.value as { start: string }).start).toBe(start);
    expect(parsed.ok && (parsed.value as { states: { id: string }[] }).states.map((state) => state.id)).toEqual(ids);
    expect(text.split("\n")[1]).toMatch(/^ {2}"start"/);
  });
});

describe("workflow runs", () => {
  it.each<[string, Partial<WorkflowRun>, boolean, boolean]>([
    ["waiting for a person", { status: "waiting", waitKind: "human" }, false, true],
    ["waiting for a person, seen by a spectator", { status: "waiting", waitKind: "human" }, true, false],
    ["waiting for a timer", { status: "waiting", waitKind: "timer" }, false, false],
    ["completed after a human step", { status: "completed", waitKind: "human" }, false, false],
  ])("a run %s can be decided: %s", (_name, run, spectator, decidable) => {
    expect(canDecide({ id: "r", ...run } as WorkflowRun, spectator)).toBe(decidable);
  });

  it("a card lists the newest five of seven", () => {
    const runs = Array.from({ length: 7 }, (_, index) => ({ id: `run_${index}`, status: "completed" }));
    expect(visibleRuns(runs).map((run) => run.id)).toEqual(["run_0", "run_1", "run_2", "run_3", "run_4"]);
  });
});
