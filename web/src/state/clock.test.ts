import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CLOCK_TICK_MS, createClock } from "./clock.ts";

const START = Date.UTC(2026, 0, 1, 9, 0, 0, 400);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(START);
});

afterEach(() => {
  vi.useRealTimers();
});

describe("the page's clock", () => {
  it("runs no timer without listeners and then tells the current time", () => {
    const clock = createClock();
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(2500);
    expect(clock.now()).toBe(START + 2500);
  });

  it("ticks every listener from one timer, with the time of the tick in between", () => {
    const clock = createClock();
    const heard: string[] = [];
    clock.subscribe(() => heard.push(`a ${clock.now() - START}`));
    clock.subscribe(() => heard.push(`b ${clock.now() - START}`));
    expect(vi.getTimerCount()).toBe(1);

    vi.advanceTimersByTime(CLOCK_TICK_MS + 300);
    expect(heard).toEqual(["a 1000", "b 1000"]);
    expect(clock.now()).toBe(START + CLOCK_TICK_MS);
  });

  it("stops with its last listener and starts afresh with the next", () => {
    const clock = createClock();
    const stopA = clock.subscribe(() => {});
    const stopB = clock.subscribe(() => {});
    stopA();
    stopA();
    expect(vi.getTimerCount()).toBe(1);
    stopB();
    expect(vi.getTimerCount()).toBe(0);

    vi.advanceTimersByTime(5000);
    const heard: number[] = [];
    clock.subscribe(() => heard.push(clock.now() - START));
    expect(clock.now()).toBe(START + 5000);
    vi.advanceTimersByTime(CLOCK_TICK_MS);
    expect(heard).toEqual([5000 + CLOCK_TICK_MS]);
  });
});

describe("the clock's wait for a moment", () => {
  const LONGEST_TIMER_MS = 2 ** 31 - 1;

  it.each([
    { case: "a moment gone by comes at once", ahead: -1000, before: null },
    { case: "the moment at hand comes at once", ahead: 0, before: null },
    { case: "a moment a minute ahead comes in a minute, not a moment before", ahead: 60_000, before: 59_999 },
    {
      case: "a moment further off than a timer can wait still comes on time",
      ahead: LONGEST_TIMER_MS + 60_000,
      before: LONGEST_TIMER_MS + 59_999,
    },
  ])("$case", ({ ahead, before }) => {
    const clock = createClock();
    const heard: number[] = [];
    clock.at(START + ahead, () => heard.push(clock.now() - START));
    if (before !== null) {
      vi.advanceTimersByTime(before);
      expect(heard).toEqual([]);
    }
    vi.advanceTimersByTime(Math.max(ahead, 0) - (before ?? 0));
    expect(heard).toEqual([Math.max(ahead, 0)]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("comes no more, and keeps no timer, once called off", () => {
    const clock = createClock();
    const heard: number[] = [];
    const callOff = clock.at(START + 60_000, () => heard.push(clock.now()));
    vi.advanceTimersByTime(30_000);
    callOff();
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(60_000);
    expect(heard).toEqual([]);
  });

  it("tells a time past the moment while the clock ticks, not the tick before it", () => {
    const clock = createClock();
    clock.subscribe(() => {});
    const heard: number[] = [];
    clock.at(START + CLOCK_TICK_MS + 500, () => heard.push(clock.now() - START));
    vi.advanceTimersByTime(CLOCK_TICK_MS + 500);
    expect(heard).toEqual([CLOCK_TICK_MS + 500]);
  });

  it("looks again when its timer fires before the moment", () => {
    const early: (() => void)[] = [];
    let time = START;
    const clock = createClock(() => time, {
      setInterval: () => null,
      clearInterval: () => {},
      setTimeout: (callback) => early.push(callback),
      clearTimeout: () => {},
    });
    const heard: number[] = [];
    clock.at(START + 1000, () => heard.push(clock.now() - START));
    time = START + 990;
    early.shift()?.();
    expect(heard).toEqual([]);
    time = START + 1000;
    early.shift()?.();
    expect(heard).toEqual([1000]);
  });
});
