/** The budget and heartbeat settings of an agent and the texts of its recent runs. */

export type BudgetInput = { ok: true; value: number | null } | { ok: false };

/** A typed monthly budget: empty for unlimited, else a finite amount of at least 0. */
export function parseBudget(text: string): BudgetInput {
  const trimmed = text.trim();
  if (trimmed === "") return { ok: true, value: null };
  const value = Number(trimmed);
  return Number.isFinite(value) && value >= 0 ? { ok: true, value } : { ok: false };
}

export function budgetText(budget: number | null): string {
  return budget === null ? "Unlimited" : `$${budget} / month`;
}

export const heartbeatPresets = [
  { label: "Fast (30s)", seconds: 30 },
  { label: "Normal (3 min)", seconds: 180 },
  { label: "Slow (15 min)", seconds: 900 },
  { label: "Hourly", seconds: 3600 },
  { label: "3 hours", seconds: 10800 },
  { label: "Daily", seconds: 86400 },
] as const;

export const MIN_HEARTBEAT_SEC = 5;
export const MAX_HEARTBEAT_SEC = 86_400;

export function heartbeatPreset(seconds: number) {
  return heartbeatPresets.find((preset) => preset.seconds === seconds);
}

export function heartbeatText(seconds: number): string {
  return heartbeatPreset(seconds)?.label ?? `${seconds}s`;
}

/** A custom interval as typed: its whole-number value, 0 when empty or not a number. */
export function readCustomSeconds(text: string): number {
  const value = Number.parseInt(text.trim(), 10);
  return Number.isNaN(value) ? 0 : value;
}

export function heartbeatInBounds(seconds: number): boolean {
  return seconds >= MIN_HEARTBEAT_SEC && seconds <= MAX_HEARTBEAT_SEC;
}

export const HEARTBEAT_BOUNDS_TEXT = `Must be between ${MIN_HEARTBEAT_SEC} and ${MAX_HEARTBEAT_SEC} seconds (24h).`;

export interface RecentRunRecord {
  id: string;
  status: string;
  trigger: string;
  errorText: string;
  trace: string[];
  summary: string;
  startedAt: string;
  durationSec: number | null;
}

/** The run's one line: its error, else the start of its trace, else its summary. */
export function runDetail(run: RecentRunRecord): string {
  if (run.errorText !== "") return run.errorText;
  if (run.trace.length > 0) return run.trace.slice(0, 4).join(" · ");
  return run.summary;
}

/** The local start time (hour and minute) and, when known, the duration. */
export function runTimeText(run: RecentRunRecord): string {
  const at = Date.parse(run.startedAt);
  const time = Number.isNaN(at) ? "" : new Date(at).toLocaleTimeString([], { hour: "2-digit", minute: "2-digit" });
  return run.durationSec === null ? time : `${time} · ${run.durationSec}s`;
}

export const RUNS_PAGE = 8;
