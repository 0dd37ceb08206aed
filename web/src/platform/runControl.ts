import { apiPath, isRecord, listOf, textOf } from "../api/index.ts";

/** The kinds of run the controls know. */
export type RunKind = "agent" | "workflow";

/** An agent or workflow run that is still going, from GET "/active-runs". */
export interface ActiveRun {
  /** The server's word for the kind of run: a kind the page does not know is shown but not controlled. */
  type: string;
  id: string;
  name: string;
  status: string;
  waitKind?: string | null;
  currentStateId?: string | null;
}

function isRunKind(type: string): type is RunKind {
  return type === "agent" || type === "workflow";
}

function optionalText(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

/**
 * The runs of a GET "/active-runs" reply. An entry that is not a record, or lacks its kind or id,
 * cannot be told apart or controlled and is left out; a list left out holds nothing.
 */
export function activeRunsOf(reply: unknown): ActiveRun[] {
  return listOf(isRecord(reply) ? reply["runs"] : undefined).flatMap((entry): ActiveRun[] => {
    if (!isRecord(entry)) return [];
    const { type, id } = entry;
    if (typeof type !== "string" || typeof id !== "string" || id === "") return [];
    return [
      {
        type,
        id,
        name: textOf(entry["name"]),
        status: textOf(entry["status"]),
        waitKind: optionalText(entry["waitKind"]),
        currentStateId: optionalText(entry["currentStateId"]),
      },
    ];
  });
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
export function controlRequest(
  run: ActiveRun,
  action: RunAction,
  ask: RunQuestions,
): { path: string; body: Record<string, unknown> } | null {
  if (!isRunKind(run.type)) return null;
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
