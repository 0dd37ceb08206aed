import { messageSegments } from "../render/index.ts";
import type { RenderBody } from "./useMessageRenderer.ts";

/** Runs `work` when the page is idle; `timeLeft` says how long it may go on. Answers a cancel. */
export type IdleScheduler = (work: (timeLeft: () => number) => void) => () => void;

/** The longest slice of work, however idle the browser says the page is: under a frame. */
const SLICE_MS = 12;
/** One frame at 60 Hz. */
const FRAME_MS = 1000 / 60;

/**
 * The browser's idle callbacks, or where it has none what is left of a frame once it is painted;
 * each slice at most `SLICE_MS`.
 */
export const pageIdle: IdleScheduler = (work) => {
  const slice = (idleLeft: () => number) => {
    const end = performance.now() + SLICE_MS;
    work(() => Math.min(idleLeft(), end - performance.now()));
  };
  if (typeof window.requestIdleCallback === "function") {
    const id = window.requestIdleCallback((deadline) => slice(() => deadline.timeRemaining()));
    return () => window.cancelIdleCallback(id);
  }
  // Without idle callbacks, a slice follows a frame: a timer set in the frame's callback runs once
  // the frame is painted, and its time is what is left of the frame then.
  let timer = 0;
  const frame = window.requestAnimationFrame((frameStart) => {
    timer = window.setTimeout(() => slice(() => frameStart + FRAME_MS - performance.now()), 0);
  });
  return () => {
    window.cancelAnimationFrame(frame);
    window.clearTimeout(timer);
  };
};

/**
 * Renders the bodies, in order, a few at a time while the page is idle, so that their rows find
 * them rendered when they are scrolled into view. Answers a cancel.
 */
export function renderAhead(bodies: readonly string[], render: RenderBody, idle: IdleScheduler = pageIdle): () => void {
  let next = 0;
  let cancel: () => void = () => undefined;
  const slice = (timeLeft: () => number) => {
    while (timeLeft() > 0) {
      const body = bodies[next];
      if (body === undefined) return;
      messageSegments(body, render);
      next += 1;
    }
    cancel = idle(slice);
  };
  cancel = idle(slice);
  return () => cancel();
}
