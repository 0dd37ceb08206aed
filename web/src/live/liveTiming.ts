/** Timing of the live connection, in milliseconds. */
export const BACKOFF_BASE_MS = 500;
export const BACKOFF_CAP_MS = 30_000;
/** A socket open at least this long counts as stable: the back-off starts over. */
export const STABLE_CONNECTION_MS = 10_000;
/** No frame at all for this long means the connection is dead. */
export const WATCHDOG_MS = 60_000;
/** Coming back online reconnects within this window instead of waiting out the back-off. */
export const ONLINE_JITTER_MS = 1_000;
/** Delay before a stream reopens to pick up new subscriptions. */
export const STREAM_REFRESH_MS = 300;

// 2^30 × 500 already exceeds the cap; a larger exponent would only risk overflow.
const MAX_EXPONENT = 30;

/**
 * The wait before reconnect attempt `attempt`: full jitter below a ceiling of
 * 500 ms doubling per attempt, capped at 30 s.
 */
export function backoffDelay(attempt: number, random: () => number): number {
  const exponent = Math.min(Math.max(attempt, 0), MAX_EXPONENT);
  return Math.floor(random() * Math.min(BACKOFF_CAP_MS, BACKOFF_BASE_MS * 2 ** exponent));
}
