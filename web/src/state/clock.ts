import { pageTimers, type IntervalTimers } from "./intervalTimers.ts";

/** The clock's tick: the finest step any screen draws a time in. */
export const CLOCK_TICK_MS = 1000;

/**
 * Wall-clock time that ticks while anything listens: one timer for the page however many rows
 * show an age, and none while nothing moves.
 */
export interface Clock {
  /** Milliseconds since the epoch: the latest tick while the clock runs, else the current time. */
  now(): number;
  /** Calls `listener` at every tick until the returned function is called. */
  subscribe(listener: () => void): () => void;
}

/** A clock over a time source and timers: the first listener starts its timer, the last one stops it. */
export function createClock(read: () => number = () => Date.now(), timers: IntervalTimers = pageTimers): Clock {
  const listeners = new Set<() => void>();
  let timer: { readonly handle: unknown } | null = null;
  let time = 0;
  const tick = () => {
    time = read();
    for (const listener of [...listeners]) listener();
  };
  return {
    now: () => (timer === null ? read() : time),
    subscribe(listener) {
      listeners.add(listener);
      if (timer === null) {
        time = read();
        timer = { handle: timers.setInterval(tick, CLOCK_TICK_MS) };
      }
      return () => {
        if (!listeners.delete(listener) || listeners.size > 0 || timer === null) return;
        timers.clearInterval(timer.handle);
        timer = null;
      };
    },
  };
}

/** The page's one clock. */
export const pageClock: Clock = createClock();
