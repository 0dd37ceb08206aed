import { act } from "@testing-library/react";
import { createClock, type Clock } from "../clock.ts";

/** A clock that stands at `start` until the test moves it on; its timer is the test's hand. */
export class ManualClock {
  private time: number;
  private tick: (() => void) | null = null;
  readonly clock: Clock;

  constructor(start: number) {
    this.time = start;
    this.clock = createClock(() => this.time, {
      setInterval: (callback) => (this.tick = callback),
      clearInterval: () => (this.tick = null),
    });
  }

  /** Whether anything listens, so that the clock's timer runs. */
  get ticking(): boolean {
    return this.tick !== null;
  }

  /** Moves the time on by `ms` and ticks once, letting the views draw the new time. */
  advance(ms: number): void {
    this.time += ms;
    act(() => this.tick?.());
  }
}
