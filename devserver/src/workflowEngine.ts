import type { Result } from "./result.ts";

// A durable workflow's definition and its runs, advanced by the state machine below.
export interface WorkflowState {
  id: string;
  type: string;
  name?: string;
  next?: string;
  onSuccess?: string;
  onFailure?: string;
  config: Record<string, unknown>;
}

export interface WorkflowDefinition {
  start: string;
  states: WorkflowState[];
}

export interface WorkflowRunRecord {
  id: string;
  status: string;
  currentStateId?: string | undefined;
  waitKind?: string;
  startedAt: string;
  // When a timer wait ends, in clock milliseconds.
  wakeAt?: number;
  output?: unknown;
  error?: string;
}

export interface WorkflowRecord {
  id: string;
  workspaceId: string;
  name: string;
  description: string;
  status: string;
  version: number;
  triggerType: "manual" | "webhook";
  definition: WorkflowDefinition;
  endpoints: { id: string; name: string; secretDigest: string }[];
  // Newest first.
  runs: WorkflowRunRecord[];
}

const MAX_STEPS = 100;

function optionalText(value: unknown): value is string | undefined {
  return value === undefined || typeof value === "string";
}

/** Checks a definition sent by a client: a start state that exists and well-formed states. */
export function parseDefinition(value: unknown): Result<WorkflowDefinition> {
  if (typeof value !== "object" || value === null) return { ok: false, error: "invalid_definition" };
  const { start, states } = value as { start?: unknown; states?: unknown };
  if (typeof start !== "string" || !Array.isArray(states) || states.length === 0) return { ok: false, error: "invalid_definition" };
  const parsed: WorkflowState[] = [];
  for (const entry of states as unknown[]) {
    if (typeof entry !== "object" || entry === null) return { ok: false, error: "invalid_definition" };
    const state = entry as Record<string, unknown>;
    const config = state["config"] ?? {};
    if (
      typeof state["id"] !== "string" ||
      typeof state["type"] !== "string" ||
      ![state["name"], state["next"], state["onSuccess"], state["onFailure"]].every(optionalText) ||
      typeof config !== "object"
    ) {
      return { ok: false, error: "invalid_definition" };
    }
    parsed.push({ ...(state as unknown as WorkflowState), config: config as Record<string, unknown> });
  }
  const ids = new Set(parsed.map((state) => state.id));
  if (ids.size !== parsed.length || !ids.has(start)) return { ok: false, error: "invalid_definition" };
  return { ok: true, value: { start, states: parsed } };
}

function finish(run: WorkflowRunRecord, status: string): void {
  run.status = status;
  delete run.waitKind;
  delete run.wakeAt;
}

/** Moves a run forward from its current state until it waits or ends. */
export function advanceRun(definition: WorkflowDefinition, run: WorkflowRunRecord, now: number): void {
  for (let step = 0; step < MAX_STEPS; step += 1) {
    if (run.status === "completed" || run.status === "failed") return;
    const state = definition.states.find((entry) => entry.id === run.currentStateId);
    if (!state) {
      run.error = "unknown_state";
      return finish(run, "failed");
    }
    if (state.type === "terminal") {
      const status = state.config["status"] === "failed" ? "failed" : "completed";
      if (state.config["output"] !== undefined) run.output = state.config["output"];
      if (typeof state.config["error"] === "string") run.error = state.config["error"];
      return finish(run, status);
    }
    if (state.type === "approval") {
      run.status = "waiting";
      run.waitKind = "human";
      return;
    }
    if (state.type === "wait" || state.type === "timer") {
      if (run.wakeAt === undefined) {
        const seconds = Number(state.config["durationSeconds"] ?? 0);
        run.wakeAt = now + (Number.isFinite(seconds) && seconds > 0 ? seconds * 1000 : 0);
      }
      if (now < run.wakeAt) {
        run.status = "waiting";
        run.waitKind = "timer";
        return;
      }
      delete run.wakeAt;
    }
    // Steps the local server does not execute (agent, connector, poll) succeed at once.
    run.status = "running";
    delete run.waitKind;
    run.currentStateId = state.next ?? state.onSuccess;
  }
  run.error = "too_many_steps";
  finish(run, "failed");
}

/** A human decision on a run waiting for one; refused when the run waits for nothing of the kind. */
export function resumeRun(
  definition: WorkflowDefinition,
  run: WorkflowRunRecord,
  approved: boolean,
  now: number,
): Result<WorkflowRunRecord> {
  if (run.status !== "waiting" || run.waitKind !== "human") return { ok: false, error: "not_waiting" };
  const state = definition.states.find((entry) => entry.id === run.currentStateId);
  run.currentStateId = approved ? (state?.onSuccess ?? state?.next) : (state?.onFailure ?? state?.next);
  run.status = "running";
  delete run.waitKind;
  advanceRun(definition, run, now);
  return { ok: true, value: run };
}
