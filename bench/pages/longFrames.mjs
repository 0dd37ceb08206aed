// What filled the long frames of a page run, from what the page recorded (page/frames.js,
// page/listWork.js) and the engine's own log of its collections; cheap enough for every run.
//
// A frame is the time from one animation frame's start to the next's. In it: the script before
// the page's frame callback (scroll handlers and earlier callbacks), style and layout (up to a
// resize observer), the paint on the main thread (up to a message posted then), and the time
// between frames (tasks: data arriving, idle work, timers). Rows put in the page after the paint
// were put there between frames, by a task, not by the frame's own rendering.

export const LONG_FRAME_MS = 33;

// The JavaScriptCore log line of one collection's end: "... [GC<0x…>: END E 1234kb => 567kb,
// 3.456ms]" in its several forms; the duration is the last "…ms" on the line.
function collectionMs(line) {
  if (!/\[GC</.test(line) || !/ms\b/.test(line)) return null;
  const durations = [...line.matchAll(/(\d+(?:\.\d+)?)\s*ms\b/g)];
  return durations.length === 0 ? null : Number(durations.at(-1)[1]);
}

// The desktop window's collections, from JavaScriptCore's log (`JSC_logGC`, one line for each),
// timed as each line arrives: `desktopEnv` for the window, `onLine` for its standard error, and
// `take()` for those since the last take, as {start, end, ms} in wall-clock milliseconds.
export function collectionLog() {
  let collections = [];
  return {
    desktopEnv: { JSC_logGC: "1" },
    onLine(line, atMs) {
      const took = collectionMs(line);
      if (took !== null) collections.push({ start: atMs - took, end: atMs, ms: took });
    },
    take() {
      const taken = collections;
      collections = [];
      return taken;
    },
  };
}

// The items of `sorted` (by `at`) from `from` on and before `to`, with the cursor moved past them.
function takeUntil(sorted, cursor, from, to) {
  while (cursor.at < sorted.length && sorted[cursor.at].at < from) cursor.at += 1;
  const taken = [];
  while (cursor.at < sorted.length && sorted[cursor.at].at < to) taken.push(sorted[cursor.at++]);
  return taken;
}

const overlap = (from, to, start, end) => Math.max(0, Math.min(to, end) - Math.max(from, start));

// Each frame of `run` (a page's result with `phases`, `timeOrigin`, `mounts`, `measures` and
// `merges`) longer than `overMs`: its start and length, whether an older page was merged in it,
// the rows put in (and how many of those between frames), taken out and measured, the collection
// in it (milliseconds of the desktop's `collections`, or, where the page read its heap, whether
// the heap shrank), and its steps.
export function longFrames(run, { collections = null, overMs = LONG_FRAME_MS } = {}) {
  const { phases, timeOrigin, mounts = [], measures = [], merges = [] } = run;
  const cursors = { mounts: { at: 0 }, measures: { at: 0 }, merges: { at: 0 } };
  const mergeTimes = merges.map((at) => ({ at }));
  const long = [];
  for (let i = 0; i + 1 < phases.length; i += 1) {
    const [frame, next] = [phases[i], phases[i + 1]];
    const [from, to] = [frame.start, next.start];
    const put = takeUntil(mounts, cursors.mounts, from, to);
    const measured = takeUntil(measures, cursors.measures, from, to);
    const merged = takeUntil(mergeTimes, cursors.merges, from, to);
    if (to - from <= overMs) continue;
    const betweenFrames = frame.painted ?? Infinity;
    const collected =
      collections === null
        ? frame.heap !== null && next.heap !== null
          ? { shrank: next.heap < frame.heap }
          : null
        : { ms: collections.reduce((sum, gc) => sum + overlap(timeOrigin + from, timeOrigin + to, gc.start, gc.end), 0) };
    const timed = frame.layout !== null && frame.painted !== null;
    long.push({
      at: from,
      ms: to - from,
      merged: merged.length > 0,
      mounted: put.reduce((sum, m) => sum + m.added, 0),
      mountedBetweenFrames: put.filter((m) => m.at >= betweenFrames).reduce((sum, m) => sum + m.added, 0),
      unmounted: put.reduce((sum, m) => sum + m.removed, 0),
      measured: measured.reduce((sum, m) => sum + m.rows, 0),
      collection: collected,
      steps: timed
        ? {
            script: frame.raf - frame.start,
            styleAndLayout: frame.layout - frame.raf,
            paint: frame.painted - frame.layout,
            // The next frame's time stamp can fall before this one's paint has ended.
            betweenFrames: Math.max(0, to - frame.painted),
          }
        : null,
    });
  }
  return long;
}

const collectionRan = ({ collection }) => collection !== null && (collection.shrank === true || collection.ms >= 1);

function medianOf(values) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// One line of a long frame: "at 12345 ms, 41 ms: page merged; rows 12 in (4 between frames), 11
// out, 14 measured; collection 8 ms; script 10, style and layout 15, paint 9, between frames 7".
export function describeLongFrame(frame) {
  const { collection, steps } = frame;
  const gc =
    collection === null
      ? "collections not seen"
      : collection.ms === undefined
        ? collection.shrank
          ? "a collection"
          : "no collection"
        : collection.ms >= 1
          ? `collection ${collection.ms.toFixed(0)} ms`
          : "no collection";
  const split = steps
    ? `script ${steps.script.toFixed(0)}, style and layout ${steps.styleAndLayout.toFixed(0)}, paint ${steps.paint.toFixed(0)}, between frames ${steps.betweenFrames.toFixed(0)}`
    : "steps not seen";
  return (
    `at ${frame.at.toFixed(0)} ms, ${frame.ms.toFixed(0)} ms: ${frame.merged ? "page merged" : "no merge"}; ` +
    `rows ${frame.mounted} in (${frame.mountedBetweenFrames} between frames), ${frame.unmounted} out, ${frame.measured} measured; ` +
    `${gc}; ${split}`
  );
}

// What the long frames of a run held, in one line: how many, with a merge, with a collection,
// and the medians of their rows and steps.
export function summariseLongFrames(frames, overMs = LONG_FRAME_MS) {
  if (frames.length === 0) return `no frame over ${overMs} ms`;
  const timed = frames.filter((frame) => frame.steps !== null);
  const median = (pick) => medianOf(timed.map((frame) => frame.steps[pick])).toFixed(0);
  return (
    `${frames.length} frames over ${overMs} ms: ${frames.filter((frame) => frame.merged).length} with a page merged, ` +
    `${frames.filter(collectionRan).length} with a collection; medians: rows ${medianOf(frames.map((f) => f.mounted))} in, ` +
    `${medianOf(frames.map((f) => f.measured))} measured; script ${median("script")}, style and layout ${median("styleAndLayout")}, ` +
    `paint ${median("paint")}, between frames ${median("betweenFrames")} ms`
  );
}

// For each older page put in front during `run`: from its response's end to the commit that put
// its rows in the page (`mergeMs`), and from that commit to the paint of the frame that shows them
// (`renderMs`), with that frame's style and layout and its paint.
export function pageMerges(run) {
  const { phases, merges = [], olderPageEnds = [] } = run;
  let frame = 0;
  return merges.map((at) => {
    const response = olderPageEnds.findLast((end) => end <= at) ?? NaN;
    while (frame < phases.length && phases[frame].start <= at) frame += 1;
    const shows = phases[frame];
    const timed = shows !== undefined && shows.layout !== null && shows.painted !== null;
    return {
      mergeMs: at - response,
      renderMs: timed ? shows.painted - at : NaN,
      styleAndLayoutMs: timed ? shows.layout - shows.raf : NaN,
      paintMs: timed ? shows.painted - shows.layout : NaN,
    };
  });
}

// The frames of `run` (their lengths, from one frame's start to the next's) while its first `pages`
// older pages were put in front, and while its last `pages` were: whether the frames grow longer
// as the list grows.
export function framesAtEnds(run, pages) {
  const { phases, merges = [] } = run;
  const lengths = (from, to) => {
    const gaps = [];
    for (let i = 0; i + 1 < phases.length; i += 1) {
      if (phases[i].start >= from && phases[i + 1].start <= to) gaps.push(phases[i + 1].start - phases[i].start);
    }
    return gaps;
  };
  if (merges.length < 2 * pages) return null;
  return {
    first: lengths(-Infinity, merges[pages - 1]),
    last: lengths(merges[merges.length - pages - 1], Infinity),
  };
}
