// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { pageIdle, renderAhead, type IdleScheduler } from "./renderAhead.ts";

/** Idle slices run by hand; each lets `perSlice` bodies through. */
function manualIdle(perSlice: number) {
  let pending: ((timeLeft: () => number) => void) | null = null;
  const idle: IdleScheduler = (work) => {
    pending = work;
    return () => (pending = null);
  };
  const runSlice = () => {
    const work = pending;
    pending = null;
    let left = perSlice;
    work?.(() => left--);
  };
  return { idle, runSlice, waiting: () => pending !== null };
}

describe("rendering bodies ahead of their rows", () => {
  it("renders every body in order, a slice at a time, and stops when all are done", () => {
    const rendered: string[] = [];
    const { idle, runSlice, waiting } = manualIdle(2);
    renderAhead(["a", "b", "c"], (text) => (rendered.push(text), text), idle);
    expect(rendered).toEqual([]);
    runSlice();
    expect(rendered).toEqual(["a", "b"]);
    runSlice();
    expect(rendered).toEqual(["a", "b", "c"]);
    expect(waiting()).toBe(false);
  });

  it("renders nothing in a slice with no time left, and waits for the next", () => {
    const rendered: string[] = [];
    const { idle, runSlice, waiting } = manualIdle(0);
    renderAhead(["a"], (text) => (rendered.push(text), text), idle);
    runSlice();
    expect(rendered).toEqual([]);
    expect(waiting()).toBe(true);
  });

  it("renders nothing more once cancelled", () => {
    const rendered: string[] = [];
    const { idle, runSlice, waiting } = manualIdle(1);
    const cancel = renderAhead(["a", "b", "c"], (text) => (rendered.push(text), text), idle);
    runSlice();
    cancel();
    expect(waiting()).toBe(false);
    expect(rendered).toEqual(["a"]);
  });
});

describe("the page's idle time where the browser has no idle callbacks", () => {
  const FRAME_MS = 1000 / 60;
  let frames: FrameRequestCallback[];
  let now: number;

  beforeEach(() => {
    frames = [];
    now = 1000;
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    vi.spyOn(window, "cancelAnimationFrame").mockImplementation((id) => (frames[id - 1] = () => undefined));
    vi.spyOn(performance, "now").mockImplementation(() => now);
  });

  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it.each([
    { paintMs: 0, left: 12, what: "a whole slice" },
    { paintMs: 10, left: FRAME_MS - 10, what: "the rest of the frame" },
    { paintMs: 20, left: FRAME_MS - 20, what: "no time" },
  ])("a slice waits for a frame and, $paintMs ms into it, has $what", ({ paintMs, left }) => {
    const given: number[] = [];
    pageIdle((timeLeft) => given.push(timeLeft()));
    vi.runAllTimers();
    expect(given).toEqual([]);
    frames[0]?.(now);
    now += paintMs;
    vi.runAllTimers();
    expect(given).toHaveLength(1);
    expect(given[0]).toBeCloseTo(left);
  });

  it("a slice cancelled before or after its frame never runs", () => {
    const given: number[] = [];
    pageIdle((timeLeft) => given.push(timeLeft()))();
    const cancelAfterFrame = pageIdle((timeLeft) => given.push(timeLeft()));
    for (const frame of frames) frame(now);
    cancelAfterFrame();
    vi.runAllTimers();
    expect(given).toEqual([]);
  });
});
