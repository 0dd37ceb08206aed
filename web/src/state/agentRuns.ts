import type { AgentRunSnapshot } from "../live/events.ts";

/** An agent run in progress. */
export interface AgentRun {
  agentId: string;
  agentName: string | null;
  agentHandle: string | null;
  trigger: string;
  /** Milliseconds, wall clock. */
  startedAt: number;
}

/** A run that finished with errors, shown for a short while. */
export interface RunFailure {
  runId: string;
  agentId: string | null;
  agentName: string | null;
  agentHandle: string | null;
  conversationId: string | null;
  errors: unknown[];
  /** Milliseconds, wall clock. */
  at: number;
}

export type AgentRuns = Readonly<Record<string, AgentRun>>;

/** A lost "finished" event cannot keep a run alive for longer than this. */
export const RUN_LIFETIME_MS = 210_000;
export const RUN_PRUNE_INTERVAL_MS = 15_000;
/** A run missing from a snapshot may have started after the snapshot was taken. */
export const UNLISTED_RUN_GRACE_MS = 15_000;
export const FAILURE_LIFETIME_MS = 12_000;
export const FAILURE_PRUNE_INTERVAL_MS = 2_000;
export const MAX_RECENT_FAILURES = 10;

/** A started run; a known one keeps its start and, where the event has none, its name and handle. */
export function withRunBegun(runs: AgentRuns, runId: string, started: Omit<AgentRun, "startedAt">, now: number): AgentRuns {
  const known = runs[runId];
  return {
    ...runs,
    [runId]: {
      agentId: started.agentId,
      trigger: started.trigger,
      agentName: started.agentName ?? known?.agentName ?? null,
      agentHandle: started.agentHandle ?? known?.agentHandle ?? null,
      startedAt: known?.startedAt ?? now,
    },
  };
}

export function withoutRun(runs: AgentRuns, runId: string): AgentRuns {
  if (!(runId in runs)) return runs;
  const { [runId]: _removed, ...rest } = runs;
  return rest;
}

/**
 * The runs after a snapshot: every listed run written as listed (name, handle
 * and start falling back to the known run's), and known runs that the
 * snapshot lacks kept only while they are younger than the grace period.
 */
export function withRunsSynced(runs: AgentRuns, listed: readonly AgentRunSnapshot[], now: number): AgentRuns {
  const next: Record<string, AgentRun> = {};
  for (const [runId, run] of Object.entries(runs)) {
    if (now - run.startedAt <= UNLISTED_RUN_GRACE_MS) next[runId] = run;
  }
  for (const run of listed) {
    const known = runs[run.runId];
    const parsed = Date.parse(run.startedAt);
    next[run.runId] = {
      agentId: run.agentId,
      trigger: run.trigger || "scheduled",
      agentName: run.agentName ?? known?.agentName ?? null,
      agentHandle: run.agentHandle ?? known?.agentHandle ?? null,
      startedAt: Number.isFinite(parsed) ? parsed : (known?.startedAt ?? now),
    };
  }
  return next;
}

/** The runs started no more than the run lifetime ago; the same object when none is dropped. */
export function withoutStaleRuns(runs: AgentRuns, now: number): AgentRuns {
  const entries = Object.entries(runs);
  const kept = entries.filter(([, run]) => now - run.startedAt <= RUN_LIFETIME_MS);
  return kept.length === entries.length ? runs : Object.fromEntries(kept);
}

/** Appends `failure` in place of an earlier one for the same run, keeping the newest ten. */
export function withRunFailure(failures: readonly RunFailure[], failure: RunFailure): RunFailure[] {
  return [...failures.filter((known) => known.runId !== failure.runId), failure].slice(-MAX_RECENT_FAILURES);
}

/** The failures younger than the failure lifetime; the same list when none is dropped. */
export function withoutOldFailures(failures: readonly RunFailure[], now: number): readonly RunFailure[] {
  const kept = failures.filter((failure) => now - failure.at < FAILURE_LIFETIME_MS);
  return kept.length === failures.length ? failures : kept;
}
