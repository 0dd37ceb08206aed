import { describe, expect, it, vi } from "vitest";
import { activeRunsOf, CANCEL_QUESTION, controlRequest, runLine, type ActiveRun, type RunAction } from "./runControl.ts";

const workflowRun: ActiveRun = {
  type: "workflow",
  id: "wfrun/1",
  name: "Intake",
  status: "waiting",
  waitKind: "human",
  currentStateId: "review",
};
const agentRun: ActiveRun = { type: "agent", id: "run_1", name: "Scout", status: "running" };

function ask(answer: string | null, consent = true) {
  return { prompt: vi.fn(() => answer), confirm: vi.fn(() => consent) };
}

describe("run controls", () => {
  it.each<[RunAction, ActiveRun, string | null, boolean, unknown]>([
    ["extend", workflowRun, null, true, { path: "/workflow-runs/wfrun%2F1/control", body: { action: "extend", seconds: 3600 } }],
    ["claim", agentRun, null, true, { path: "/agent-runs/run_1/control", body: { action: "claim" } }],
    ["steer", agentRun, "Focus on EU", true, { path: "/agent-runs/run_1/control", body: { action: "steer", text: "Focus on EU" } }],
    [
      "follow_up",
      agentRun,
      "Then summarise",
      true,
      { path: "/agent-runs/run_1/control", body: { action: "follow_up", text: "Then summarise" } },
    ],
    ["steer", agentRun, "", true, null],
    ["steer", agentRun, "  ", true, null],
    ["follow_up", agentRun, null, true, null],
    ["cancel", agentRun, null, true, { path: "/agent-runs/run_1/control", body: { action: "cancel" } }],
    ["cancel", agentRun, null, false, null],
  ])("%s on %o with answer %j (consent %s) sends %j", (action, run, answer, consent, request) => {
    expect(controlRequest(run, action, ask(answer, consent))).toEqual(request);
  });

  it("asks before cancelling only, and prompts only for texts", () => {
    const questions = ask("x");
    controlRequest(agentRun, "claim", questions);
    controlRequest(agentRun, "extend", questions);
    expect(questions.confirm).not.toHaveBeenCalled();
    expect(questions.prompt).not.toHaveBeenCalled();
    controlRequest(agentRun, "cancel", questions);
    controlRequest(agentRun, "follow_up", questions);
    expect(questions.confirm).toHaveBeenCalledWith(CANCEL_QUESTION);
    expect(questions.prompt).toHaveBeenCalledWith("Queue a follow-up turn:");
  });

  it("sends nothing for a run of an unknown type", () => {
    expect(controlRequest({ ...agentRun, type: "../x" }, "claim", ask(null))).toBeNull();
  });

  it.each([
    [workflowRun, "waiting · waiting: human · review"],
    [agentRun, "running"],
    [{ ...agentRun, waitKind: null, currentStateId: "reading" }, "running · reading"],
  ])("describes %o as %s", (run, line) => expect(runLine(run)).toBe(line));
});

describe("the active runs of a reply", () => {
  it.each<[string, unknown, ActiveRun[]]>([
    ["a reply that is not a record", null, []],
    ["a reply without a list", {}, []],
    ["a list that is not a list", { runs: { 0: agentRun } }, []],
    ["entries that are not records", { runs: [null, "run_1", 7, [agentRun]] }, []],
    [
      "a run without an id, or with an empty one",
      {
        runs: [
          { type: "agent", name: "Scout" },
          { ...agentRun, id: "" },
        ],
      },
      [],
    ],
    ["a run without a kind", { runs: [{ id: "run_1", name: "Scout" }] }, []],
    [
      "a run of a kind the page does not know",
      { runs: [{ ...agentRun, type: "batch" }] },
      [{ ...agentRun, type: "batch", waitKind: null, currentStateId: null }],
    ],
    [
      "texts of the wrong kind",
      { runs: [{ type: "workflow", id: "wfrun/1", name: 3, status: null, waitKind: 1, currentStateId: {} }] },
      [{ type: "workflow", id: "wfrun/1", name: "", status: "", waitKind: null, currentStateId: null }],
    ],
    ["whole runs, in order", { runs: [workflowRun, agentRun] }, [workflowRun, { ...agentRun, waitKind: null, currentStateId: null }]],
  ])("%s", (_case, reply, runs) => {
    expect(activeRunsOf(reply)).toEqual(runs);
  });
});
