import { useCallback, useSyncExternalStore } from "react";
import { useClientDeps } from "./clientDeps.ts";
import { pageClock, type Clock } from "./clock.ts";

const NO_TICKS = () => {};

/** Ticks of `clock` for one view, until the time reaches `until`. */
function ticksUntil(clock: Clock, until: number, changed: () => void): () => void {
  if (clock.now() >= until) return NO_TICKS;
  const stop = clock.subscribe(() => {
    changed();
    if (clock.now() >= until) stop();
  });
  return stop;
}

/**
 * The current time, rounded down to whole steps of `stepMs`, for drawing ages and expiries; the
 * view draws again whenever the step changes. From `until` on, nothing the view draws changes
 * with time, so it stops listening to the clock. The clock is the page's, or the one the client
 * deps provide.
 */
export function useNow(stepMs: number, until = Number.POSITIVE_INFINITY): number {
  const clock = useClientDeps().clock ?? pageClock;
  const subscribe = useCallback((changed: () => void) => ticksUntil(clock, until, changed), [clock, until]);
  return useSyncExternalStore(subscribe, () => Math.floor(clock.now() / stepMs) * stepMs);
}
