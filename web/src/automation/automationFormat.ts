/** Texts and colours shared by the automation and platform screens. */

/** The clock step a view draws `relativeAge` in: it counts whole seconds. */
export const AGE_STEP_MS = 1000;

/** "never" without an instant; else the whole seconds, minutes or hours from it to `now` ("0s ago" for the future). */
export function relativeAge(iso: string | null | undefined, now: number): string {
  if (iso == null || iso === "") return "never";
  const at = Date.parse(iso);
  if (Number.isNaN(at)) return "never";
  const seconds = Math.max(0, Math.floor((now - at) / 1000));
  if (seconds < 60) return `${seconds}s ago`;
  if (seconds < 3600) return `${Math.floor(seconds / 60)}m ago`;
  return `${Math.floor(seconds / 3600)}h ago`;
}

/** A US-dollar amount: "$0" for nothing, "<$0.01" for fractions of a cent, else two decimals. */
export function formatSpend(usd: number | null | undefined): string {
  if (usd == null || !Number.isFinite(usd) || usd === 0) return "$0";
  if (usd < 0.01) return "<$0.01";
  return `$${usd.toFixed(2)}`;
}

const TONES: Record<string, string> = {
  healthy: "tone-ok",
  completed: "tone-ok",
  active: "tone-ok",
  error: "tone-err",
  failed: "tone-err",
  disabled: "tone-err",
  waiting: "tone-warn",
  unchecked: "tone-warn",
  queued: "tone-warn",
};

/** The class that colours a status word: ok, error, warning or muted. */
export function statusToneClass(status: string | null | undefined): string {
  return (status != null && Object.hasOwn(TONES, status) ? TONES[status] : undefined) ?? "tone-muted";
}
