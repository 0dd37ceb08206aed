// The page's frame clock and waits by animation frame, shared by the scenarios.

// Every animation frame from the script's start on: while `recording`, the gap to the frame
// before; in each frame, the hooks in `everyFrame`.
export function startFrameClock() {
  const clock = { gaps: [], recording: false, everyFrame: new Set() };
  let last = null;
  const tick = (now) => {
    if (clock.recording && last !== null) clock.gaps.push(now - last);
    last = now;
    for (const hook of clock.everyFrame) hook(now);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return clock;
}

export const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Checks `test` now and then once a frame until it holds; fails after `timeoutMs`.
export async function frameUntil(test, what, timeoutMs = 60_000) {
  const deadline = performance.now() + timeoutMs;
  while (!test()) {
    if (performance.now() > deadline) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await nextFrame();
  }
}

// The time of the paint of the first frame in which `test` holds: the frame being produced when
// it is seen to hold is painted before the next frame's callbacks run.
export async function paintedWhen(test, what, timeoutMs) {
  await frameUntil(test, what, timeoutMs);
  await nextFrame();
  return performance.now();
}

// As paintedWhen, but `test` is checked on every change of the page's DOM instead of once a
// frame, so the frame that shows the change is the very next one.
export function paintedOnChange(test, what, timeoutMs = 10_000) {
  return new Promise((resolve, reject) => {
    const observer = new MutationObserver(() => {
      if (!test()) return;
      observer.disconnect();
      clearTimeout(timer);
      requestAnimationFrame(() => resolve(performance.now()));
    });
    const timer = setTimeout(() => {
      observer.disconnect();
      reject(new Error(`${what}: not within ${timeoutMs} ms`));
    }, timeoutMs);
    observer.observe(document.body, { childList: true, subtree: true });
  });
}

// When each of the clock's frames reached its steps, in the page's clock. `start` is the frame's
// own time stamp (its rendering began), `raf` when the clock's callback ran (after the scroll
// handlers and the callbacks asked for before it), `layout` when a resize observer ran (after
// style and layout), and `painted` when a message posted then arrived (after the frame's paint on
// the main thread). A 1 px element that changes width each frame keeps the observer called every
// frame. `heap` is the script heap's size in bytes where the engine tells it (Chromium, with
// precise memory information): a drop from one frame to the next is a collection.
export function recordFramePhases(clock) {
  const frames = [];
  const marker = document.createElement("div");
  marker.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;visibility:hidden;pointer-events:none";
  document.documentElement.append(marker);
  const channel = new MessageChannel();
  let current = null;
  channel.port1.onmessage = () => {
    if (current !== null && current.painted === null) current.painted = performance.now();
  };
  new ResizeObserver(() => {
    if (current === null || current.layout !== null) return;
    current.layout = performance.now();
    channel.port2.postMessage(null);
  }).observe(marker);
  clock.everyFrame.add((now) => {
    current = { start: now, raf: performance.now(), layout: null, painted: null, heap: performance.memory?.usedJSHeapSize ?? null };
    frames.push(current);
    marker.style.width = frames.length % 2 === 0 ? "1px" : "2px";
  });
  return frames;
}
