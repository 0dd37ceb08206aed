import type { BusDeps } from "./busDeps.ts";

/** One pending timer at most: setting it again replaces the pending one. */
export class TimerSlot {
  private handle: unknown = null;
  private readonly timers: Pick<BusDeps, "setTimer" | "clearTimer">;

  constructor(timers: Pick<BusDeps, "setTimer" | "clearTimer">) {
    this.timers = timers;
  }

  get pending(): boolean {
    return this.handle !== null;
  }

  set(callback: () => void, ms: number): void {
    this.cancel();
    this.handle = this.timers.setTimer(() => {
      this.handle = null;
      callback();
    }, ms);
  }

  cancel(): void {
    if (this.handle === null) return;
    this.timers.clearTimer(this.handle);
    this.handle = null;
  }
}
