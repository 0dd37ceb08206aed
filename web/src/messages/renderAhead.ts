import { messageSegments } from "../render/index.ts";
import type { RenderBody } from "./useMessageRenderer.ts";

/** Runs `work` when the page is idle; `timeLeft` says how long it may go on. Answers a cancel. */
export type IdleScheduler = (work: (timeLeft: () => number) => void) => () => void;

/** The longest slice of work, however idle the browser says the page is: under a frame. */
const SLICE_MS = 12;
/** A slice where the browser has no idle callbacks and cannot say how long it may take. */
const TIMER_SLICE_MS = 4;

/** The browser's idle callbacks, or timer slices where it has none; each slice at most `SLICE_MS`. */
export const pageIdle: IdleScheduler = (work) => {
  const slice = (idleLeft: () => number) => {
    const end = performance.now() + SLICE_MS;
    work(() => Math.min(idleLeft(), end - performance.now()));
  };
  if (typeof window.requestIdleCallback === "function") {
    const id = window.requestIdleCallback((deadline) => slice(() => deadline.timeRemaining()));
    return () => window.cancelIdleCallback(id);
  }
  const id = window.setTimeout(() => slice(() => TIMER_SLICE_MS), 0);
  return () => window.clearTimeout(id);
};

/**
 * Renders the bodies, in order, a few at a time while the page is idle, so that their rows find
 * them rendered when they are scrolled into view. Answers a cancel.
 */
export function renderAhead(bodies: readonly string[], render: RenderBody, idle: IdleScheduler = pageIdle): () => void {
  let next = 0;
  let cancel: () => void = () => undefined;
  const slice = (timeLeft: () => number) => {
    do {
      const body = bodies[next];
      if (body === undefined) return;
      messageSegments(body, render);
      next += 1;
    } while (timeLeft() > 0);
    cancel = idle(slice);
  };
  cancel = idle(slice);
  return () => cancel();
}
