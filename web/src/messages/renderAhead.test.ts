// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { renderAhead, type IdleScheduler } from "./renderAhead.ts";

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
    work?.(() => (left -= 1));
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
