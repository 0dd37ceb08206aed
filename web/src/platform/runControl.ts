import { apiPath } from "../api/index.ts";

/** An agent or workflow run that is still going, from GET "/active-runs". */
export interface ActiveRun {
  type: "agent" | "workflow";
  id: string;
  name: string;
  status: string;
  waitKind?: string | null;
  currentStateId?: string | null;
}

export type RunAction = "claim" | "steer" | "follow_up" | "extend" | "cancel";

/** The controls in the order they are offered, with their labels. */
export const RUN_CONTROLS: readonly { action: RunAction; label: string }[] = [
  { action: "claim", label: "Claim" },
  { action: "steer", label: "Steer" },
  { action: "follow_up", label: "Follow up" },
  { action: "extend", label: "+1h" },
  { action: "cancel", label: "Cancel" },
];

export const EXTEND_SECONDS = 3600;

export const RUN_PROMPTS: Partial<Record<RunAction, string>> = {
  steer: "Steer this active run:",
  follow_up: "Queue a follow-up turn:",
};

export const CANCEL_QUESTION = "Cancel this active run? It stops for good and cannot be resumed.";

/** The status line: the status, then what it waits for and its current state when known. */
export function runLine(run: ActiveRun): string {
  const waiting = run.waitKind ? ` · waiting: ${run.waitKind}` : "";
  const state = run.currentStateId ? ` · ${run.currentStateId}` : "";
  return `${run.status}${waiting}${state}`;
}

export interface RunQuestions {
  confirm(text: string): boolean;
  prompt(text: string): string | null;
}

/**
 * The request of one control, after asking what it needs: a text for steering and follow-ups (a
 * dismissed or empty answer sends nothing), a confirmation for cancelling. Null sends nothing.
 */
export function controlRequest(run: ActiveRun, action: RunAction, ask: RunQuestions): { path: string; body: Record<string, unknown> } | null {
  // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- the server's list may carry a kind of run this page does not know
  if (run.type !== "agent" && run.type !== "workflow") return null;
  const path = run.type === "agent" ? apiPath`/agent-runs/${run.id}/control` : apiPath`/workflow-runs/${run.id}/control`;
  const question = RUN_PROMPTS[action];
  if (question !== undefined) {
    const text = ask.prompt(question);
    if (text === null || text.trim() === "") return null;
    return { path, body: { action, text } };
  }
  if (action === "cancel" && !ask.confirm(CANCEL_QUESTION)) return null;
  return { path, body: action === "extend" ? { action, seconds: EXTEND_SECONDS } : { action } };
}
