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
