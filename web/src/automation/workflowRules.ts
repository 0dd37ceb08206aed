import type { WorkflowDefinition, WorkflowRun } from "./workflowRecords.ts";

const RUNS_SHOWN = 5;

const approvalWait: WorkflowDefinition = {
  start: "review",
  states: [
    {
      id: "review",
      type: "approval",
      name: "Human review",
      onSuccess: "cooldown",
      onFailure: "denied",
      config: { prompt: "Approve this workflow run?" },
    },
    { id: "cooldown", type: "wait", next: "done", config: { durationSeconds: 2 } },
    { id: "done", type: "terminal", config: { status: "completed", output: { approved: true } } },
    { id: "denied", type: "terminal", config: { status: "failed", error: "Denied by reviewer" } },
  ],
};

const webhookWait: WorkflowDefinition = {
  start: "durable_wait",
  states: [
    { id: "durable_wait", type: "wait", next: "done", config: { durationSeconds: 2 } },
    { id: "done", type: "terminal", config: { status: "completed", output: { accepted: true } } },
  ],
};

export const approvalWaitTemplate = JSON.stringify(approvalWait, null, 2);
export const webhookWaitTemplate = JSON.stringify(webhookWait, null, 2);

export type DefinitionResult = { ok: true; value: unknown } | { ok: false; error: string };

/** The editor's text as JSON; the server checks its shape. */
export function parseDefinitionText(text: string): DefinitionResult {
  try {
    return { ok: true, value: JSON.parse(text) as unknown };
  } catch {
    return { ok: false, error: "Definition must be valid JSON." };
  }
}

/** The runs a card lists: the newest five. */
export function visibleRuns(runs: readonly WorkflowRun[]): WorkflowRun[] {
  return runs.slice(0, RUNS_SHOWN);
}

/** Only a run waiting for a person can be approved or denied, and never by a spectator. */
export function canDecide(run: WorkflowRun, spectator: boolean): boolean {
  return !spectator && run.status === "waiting" && run.waitKind === "human";
}

export function shortRunId(id: string): string {
  return id.slice(-8);
}

export function runRequestBody(now: Date = new Date()) {
  return { input: { source: "automation-ui", at: now.toISOString() } };
}

export function decisionBody(approved: boolean) {
  return { approved, output: { decidedFrom: "automation-ui" } };
}
