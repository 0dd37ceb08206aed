import { act } from "@testing-library/react";
import { createClock, type Clock } from "../clock.ts";

interface Wait {
  readonly due: number;
  readonly callback: () => void;
}

/** A clock that stands at `start` until the test moves it on; its timers are the test's hand. */
export class ManualClock {
  private time: number;
  private tick: (() => void) | null = null;
  private readonly waits = new Map<number, Wait>();
  private nextWait = 1;
  readonly clock: Clock;

  constructor(start: number) {
    this.time = start;
    this.clock = createClock(() => this.time, {
      setInterval: (callback) => (this.tick = callback),
      clearInterval: () => (this.tick = null),
      setTimeout: (callback, ms) => {
        const handle = this.nextWait++;
        this.waits.set(handle, { due: this.time + ms, callback });
        return handle;
      },
      clearTimeout: (handle) => this.waits.delete(handle as number),
    });
  }

  /** Whether anything listens, so that the clock's timer runs. */
  get ticking(): boolean {
    return this.tick !== null;
  }

  /** Whether anything waits for a moment to come. */
  get waiting(): boolean {
    return this.waits.size > 0;
  }

  /** Moves the time on by `ms`, runs the waits then due and ticks once, letting the views draw the new time. */
  advance(ms: number): void {
    this.time += ms;
    act(() => {
      this.runDue();
      this.tick?.();
    });
  }

  private runDue(): void {
    for (;;) {
      const due = [...this.waits].find(([, wait]) => wait.due <= this.time);
      if (due === undefined) return;
      this.waits.delete(due[0]);
      due[1].callback();
    }
  }
}
