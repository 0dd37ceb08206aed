// The message-list benchmark in the page (README.md), run by the bench build's script
// (bench/pages/page/probe.js) on the channel's own page load: the newest messages painted, then
// a scroll to the very first message through every older page, holding the top row still while
// each older page is put in front of it.
import { frameUntil, nextFrame, recordFramePhases } from "../pages/page/frames.js";
import { watchOlderPageResponses, watchRowMounts } from "../pages/page/listWork.js";

const SCROLL_STEP_PX = 800;
const NUDGE_PX = 120;
const SETTLE_FRAMES = 10;
const PROGRESS_EVERY_PAGES = 25;
const WAIT_MS = 120_000;

export async function messageList({ plan, server, clock, rowMeasurements }) {
  const { channel, newestId, oldestId } = plan;
  const seen = { maxRows: 0, newestShown: false, newestPaintedAt: null, anchor: null, drift: 0 };
  const box = () => document.querySelector(".ml-scroll");
  const rowOf = (id) => document.querySelector(`[data-message-id="${id}"]`);
  // The first message row whose bottom is below the scroll box's top.
  const topVisibleRow = () => {
    const top = box().getBoundingClientRect().top;
    for (const row of document.querySelectorAll("[data-message-id]")) {
      const rect = row.getBoundingClientRect();
      if (rect.bottom > top + 1) return { id: row.getAttribute("data-message-id"), offset: rect.top - top };
    }
    return null;
  };
  // From the first line on: the most rows ever in the page, the newest message's paint, and how
  // far a held row has moved from where it was when it was held.
  clock.everyFrame.add(() => {
    seen.maxRows = Math.max(seen.maxRows, document.querySelectorAll(".msg").length);
    if (!seen.newestShown && rowOf(newestId) !== null) {
      seen.newestShown = true;
      // The frame that shows it is being produced now; the next callback follows its paint.
      requestAnimationFrame(() => (seen.newestPaintedAt = performance.now()));
    }
    const held = seen.anchor && rowOf(seen.anchor.id);
    if (held) {
      const moved = held.getBoundingClientRect().top - box().getBoundingClientRect().top - seen.anchor.offset;
      seen.drift = Math.max(seen.drift, Math.abs(moved));
    }
  });

  await frameUntil(() => seen.newestPaintedAt !== null, `the newest message ${newestId}`, WAIT_MS);
  // While scrolling: each frame's steps, the rows put in and measured, and each older page's
  // response and merge, for what filled the long frames (../pages/longFrames.mjs).
  const phases = recordFramePhases(clock);
  const rowMounts = watchRowMounts(document.querySelector(".ml-rows"));
  const olderPages = watchOlderPageResponses(channel);
  const merges = [];
  const newestPage = performance
    .getEntriesByType("resource")
    .find((entry) => entry.name.includes(`/api/conversations/${channel}/messages`));
  const navigationToPaintMs = seen.newestPaintedAt;
  const dataToPaintMs = newestPage ? seen.newestPaintedAt - newestPage.responseEnd : null;

  // The top row is held the moment "Loading earlier messages…" is put in the page: an older page
  // on loopback may arrive within a frame, before a check by frame would see the text at all.
  const list = box().parentElement;
  const loading = () => list.querySelector(":scope > .ml-loading-older") !== null;
  // The text goes in the same commit that puts the older page's rows in front.
  let wasLoading = false;
  const holdOnLoading = new MutationObserver(() => {
    const isLoading = loading();
    if (seen.anchor === null && isLoading) seen.anchor = topVisibleRow();
    if (wasLoading && !isLoading) merges.push(performance.now());
    wasLoading = isLoading;
  });
  holdOnLoading.observe(list, { childList: true });
  clock.recording = true;
  let pages = 0;
  while (rowOf(oldestId) === null) {
    if (seen.anchor === null) {
      // At the very top, scrolling up moves nothing; a little down and back asks again.
      const scroller = box();
      scroller.scrollTop += scroller.scrollTop <= 0 ? NUDGE_PX : -SCROLL_STEP_PX;
      await nextFrame();
      continue;
    }
    // Nothing moves the list while the older page is put in front of the held row.
    await frameUntil(() => !loading(), "an older page", WAIT_MS);
    for (let frame = 0; frame < SETTLE_FRAMES; frame += 1) await nextFrame();
    seen.anchor = null;
    pages += 1;
    if (pages % PROGRESS_EVERY_PAGES === 0) await server.post({ kind: "progress", text: `${pages} older pages` });
  }
  holdOnLoading.disconnect();
  rowMounts.stop();
  olderPages.stop();
  clock.recording = false;
  const recordedFrom = phases[0]?.start ?? 0;
  await server.post({
    kind: "result",
    navigationToPaintMs,
    dataToPaintMs,
    maxRows: seen.maxRows,
    // Tenths of a millisecond keep the list short; WebKit's clock has whole milliseconds anyway.
    gaps: clock.gaps.map((gap) => Math.round(gap * 10) / 10),
    phases,
    timeOrigin: performance.timeOrigin,
    mounts: rowMounts.mounts,
    measures: rowMeasurements.filter(({ at }) => at >= recordedFrom),
    merges,
    olderPageEnds: olderPages.ends,
    driftPx: seen.drift,
    pages,
  });
}
