import { pageTimers, type PageTimers } from "./intervalTimers.ts";

/** The clock's tick: the finest step any screen draws a time in. */
export const CLOCK_TICK_MS = 1000;

/** The longest wait a browser timer keeps; a longer one fires at once. */
const MAX_TIMER_MS = 2 ** 31 - 1;

/**
 * Wall-clock time that ticks while anything listens: one timer for the page however many rows
 * show an age, and none while nothing moves.
 */
export interface Clock {
  /** Milliseconds since the epoch: the latest tick while the clock runs, else the current time. */
  now(): number;
  /** Calls `listener` at every tick until the returned function is called. */
  subscribe(listener: () => void): () => void;
  /**
   * Calls `listener` once, as soon as the time has reached `moment` (at once for a moment gone
   * by), unless the returned function is called first; `now()` tells that time from then on.
   */
  at(moment: number, listener: () => void): () => void;
}

/** A clock over a time source and timers: the first listener starts its timer, the last one stops it. */
export function createClock(read: () => number = () => Date.now(), timers: PageTimers = pageTimers): Clock {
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
    at(moment, listener) {
      let wait: unknown = null;
      // A timer may fire a little early, and a long wait is taken in pieces: it looks again until
      // the moment has come.
      const arm = () => {
        wait = timers.setTimeout(look, Math.min(Math.max(moment - read(), 0), MAX_TIMER_MS));
      };
      const look = () => {
        if (read() < moment) {
          arm();
          return;
        }
        wait = null;
        if (timer !== null) time = read();
        listener();
      };
      arm();
      return () => {
        if (wait !== null) timers.clearTimeout(wait);
        wait = null;
      };
    },
  };
}

/** The page's one clock. */
export const pageClock: Clock = createClock();
