import { useCallback, useMemo, useSyncExternalStore } from "react";
import { useClientDeps } from "./clientDeps.ts";
import { pageClock, type Clock } from "./clock.ts";

const STOP_NOTHING = () => {};

/** Ticks of `clock` for one view, until the time reaches `until`. */
function ticksUntil(clock: Clock, until: number, changed: () => void): () => void {
  if (clock.now() >= until) return STOP_NOTHING;
  const stop = clock.subscribe(() => {
    changed();
    if (clock.now() >= until) stop();
  });
  return stop;
}

/** What `read` makes of the clock's time, drawn again whenever that changes, until the time reaches `until`. */
function useClockReading(read: (now: number) => number, until: number): number {
  const clock = useClientDeps().clock ?? pageClock;
  const subscribe = useCallback((changed: () => void) => ticksUntil(clock, until, changed), [clock, until]);
  return useSyncExternalStore(subscribe, () => read(clock.now()));
}

/**
 * The current time, rounded down to whole steps of `stepMs`, for drawing ages and expiries; the
 * view draws again whenever the step changes. From `until` on, nothing the view draws changes
 * with time, so it stops listening to the clock. The clock is the page's, or the one the client
 * deps provide.
 */
export function useNow(stepMs: number, until = Number.POSITIVE_INFINITY): number {
  return useClockReading((now) => Math.floor(now / stepMs) * stepMs, until);
}

function localDayStart(now: number): number {
  const at = new Date(now);
  return new Date(at.getFullYear(), at.getMonth(), at.getDate()).getTime();
}

/**
 * The start of the current local day, for drawing what changes only from one calendar day to
 * the next (a message's time: the clock time today, "1d ago" tomorrow). The view draws again
 * only when the day changes, at the first tick after midnight, a wake from sleep included.
 */
export function useToday(): number {
  return useClockReading(localDayStart, Number.POSITIVE_INFINITY);
}

/** The time a view judges a moment by, read once per span and again once the moment has come. */
function timeUntil(clock: Clock, until: number | null) {
  let time = clock.now();
  return {
    time: () => time,
    subscribe: (changed: () => void) =>
      until === null || time >= until
        ? STOP_NOTHING
        : clock.at(until, () => {
            time = clock.now();
            changed();
          }),
  };
}

/**
 * The current time for judging whether `until` (a moment, or null for none) has come: read when
 * the view first draws or is given another moment, and again when the moment comes, which draws
 * the view again then and only then. Exact, unlike `useNow`'s whole steps; no ticks in between.
 */
export function useNowUntil(until: number | null): number {
  const clock = useClientDeps().clock ?? pageClock;
  const source = useMemo(() => timeUntil(clock, until), [clock, until]);
  return useSyncExternalStore(source.subscribe, source.time);
}
