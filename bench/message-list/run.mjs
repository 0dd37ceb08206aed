// Message-list benchmark: a channel of 10,000 messages on the stand-in server, opened at
// 1200x800 in Debian's Chromium and in the desktop window, then scrolled to the very top through
// every older page (bench/message-list/README.md; the page's side is scenario.js).
//
//   node bench/message-list/run.mjs [--messages N] [--runs N] [--engine chromium|desktop|both] [--no-build]
//                                   [--cores 2,all] [--profile] [--desktop-env NAME=VALUE]... [--desktop-executable PATH]
//
// Prints, per run and as medians for each engine, the engines alternating run by run: the time
// from navigation to the newest messages painted, from their page's data arriving to that paint,
// the most rows in the DOM, the frames while scrolling (median, 90th and 99th percentile, the
// longest, how many over 50 and over 100 ms), and the largest drift of the top visible message
// while older pages were put in front of it; what filled every frame over 33 ms (each one in a
// file, the longest printed; ../pages/longFrames.mjs); the time from an older page's response to
// its rows in the page and on to their paint, at the first and the last page; the load average at
// each run's start and end; for the desktop window, its font lookups and the memory of its process
// tree after the scroll. With --profile, the web process's threads in each of the desktop's
// frames over 50 ms (profile.mjs).
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { describeCores } from "../pages/cores.mjs";
import { describeFontLookups } from "../pages/fontLookups.mjs";
import {
  collectionLog,
  describeLongFrame,
  framesAtEnds,
  LONG_FRAME_MS,
  longFrames,
  pageMerges,
  summariseLongFrames,
} from "../pages/longFrames.mjs";
import { frameDistribution, loadRange, median, mediansByEngine, ms, percentile, printSideBySide, px } from "../pages/report.mjs";
import { openBench, prepareBenchmark } from "../pages/session.mjs";
import { frameProfiler } from "../pages/profile.mjs";

const USAGE =
  "usage: node bench/message-list/run.mjs [--messages 1-100000] [--runs N] [--engine chromium|desktop|both] [--no-build] [--cores 2,all] [--profile] [--desktop-env NAME=VALUE]... [--desktop-executable PATH]";
const CHANNEL = "c_long";
const VIEWPORT = { width: 1200, height: 800 };
const TARGETS = { dataToPaintMs: 150, rows: 60, longestRatio: 2, percentilesOverMs: 16.7, driftPx: 0 };
// The long frames printed of each run; all of them go to a file.
const LONG_FRAMES_SHOWN = 10;
// Pages at each end of the scroll whose merge times are told apart.
const END_PAGES = 10;
const LONG_FRAMES_DIR = join(resolve(dirname(fileURLToPath(import.meta.url)), "../.."), "build/bench/message-list");

const options = prepareBenchmark(USAGE, { messages: { type: "string", default: "10000" } });
const messages = Number(options.messages);
if (!Number.isInteger(messages) || messages < 1 || messages > 100_000) {
  console.error(USAGE);
  process.exit(2);
}
const plan = {
  scenario: "message-list",
  route: `/c/${CHANNEL}`,
  viewport: VIEWPORT,
  channel: CHANNEL,
  newestId: `msg_long_${messages}`,
  oldestId: "msg_long_1",
  profile: options.profile,
};

const profiler = options.profile ? frameProfiler() : null;
const collections = collectionLog();
const bench = await openBench({
  engines: options.engines,
  serverArgs: ["--long-conversation", String(messages)],
  desktopExecutable: options.desktopExecutable,
  desktopEnv: { ...collections.desktopEnv, ...options.desktopEnv },
  onDesktopLine: collections.onLine,
});
const cores = describeCores();
const results = Object.fromEntries(options.engines.map((engine) => [engine, []]));
// The merge of an older page and the paint after it at the first and the last page, and the
// medians over the first and the last few.
function mergeFigures(merges) {
  const span = (list) => ({
    mergeMs: median(list.map((m) => m.mergeMs)),
    renderMs: median(list.map((m) => m.renderMs)),
  });
  return {
    first: span(merges.slice(0, 1)),
    last: span(merges.slice(-1)),
    firstFew: span(merges.slice(0, END_PAGES)),
    lastFew: span(merges.slice(-END_PAGES)),
  };
}

function describeMerges(merges) {
  if (merges.length === 0) return "none merged";
  const { first, last, firstFew, lastFew } = mergeFigures(merges);
  const pair = ({ mergeMs, renderMs }) => `${ms(mergeMs)} to the rows in, ${ms(renderMs)} more to their paint`;
  return (
    `from the response: first page ${pair(first)}; last (${merges.length}th) ${pair(last)}; ` +
    `medians of the first ${END_PAGES} ${pair(firstFew)}, of the last ${END_PAGES} ${pair(lastFew)}`
  );
}
try {
  mkdirSync(LONG_FRAMES_DIR, { recursive: true });
  for (let run = 1; run <= options.runs; run += 1) {
    for (const engine of options.engines) {
      if (engine === "desktop") profiler?.begin();
      collections.take();
      const { figures, fontLookups, load, memoryMiB } = await bench.session(engine, plan);
      const [result] = figures;
      const frames = frameDistribution(result.gaps);
      const long = longFrames(result, { collections: engine === "desktop" ? collections.take() : null });
      const merges = pageMerges(result);
      const ends = framesAtEnds(result, END_PAGES);
      results[engine].push({ ...result, frames, fontLookups, long, merges, ends, load, memoryMiB });
      console.log(
        `${engine} run ${run}: navigation to paint ${ms(result.navigationToPaintMs)}, data to paint ${ms(result.dataToPaintMs)}, ` +
          `rows ${result.maxRows}, drift ${px(result.driftPx)} over ${result.pages} older pages; ` +
          `${result.gaps.length} frames: median ${ms(frames.medianMs)}, 90th ${ms(frames.p90Ms)}, 99th ${ms(frames.p99Ms)}, ` +
          `longest ${ms(frames.longestMs)}, ${frames.over50} over 50 ms, ${frames.over100} over 100 ms; ` +
          `load average ${load.start.toFixed(2)} to ${load.end.toFixed(2)}`,
      );
      console.log(`${engine} run ${run}: ${summariseLongFrames(long)}`);
      for (const frame of [...long].sort((a, b) => b.ms - a.ms).slice(0, LONG_FRAMES_SHOWN)) {
        console.log(`  ${describeLongFrame(frame)}`);
      }
      const file = join(LONG_FRAMES_DIR, `${engine}-${cores.split(" ")[0]}-cores-run-${run}.txt`);
      writeFileSync(file, long.map(describeLongFrame).join("\n") + "\n");
      console.log(`  every frame over ${LONG_FRAME_MS} ms: ${file}`);
      console.log(`${engine} run ${run}: older pages, ${describeMerges(merges)}`);
      if (ends !== null) {
        const spread = (gaps) => `90th ${ms(percentile(gaps, 0.9))}, 99th ${ms(percentile(gaps, 0.99))}, longest ${ms(Math.max(...gaps))}`;
        console.log(`${engine} run ${run}: frames over the first ${END_PAGES} older pages ${spread(ends.first)}; over the last ${END_PAGES} ${spread(ends.last)}`);
      }
      if (fontLookups) console.log(`${engine} run ${run}: fonts ${describeFontLookups(fontLookups)}`);
      if (memoryMiB !== null) console.log(`${engine} run ${run}: memory after the scroll ${memoryMiB.toFixed(1)} MiB (PSS of the process tree)`);
      if (engine === "desktop") profiler?.report(long, result.timeOrigin);
    }
  }
} finally {
  await bench.close();
}

const medianOf = (pick) => mediansByEngine(results, pick);
const desktopOnly = (pick) => (results.desktop ? { desktop: median(results.desktop.map(pick)) } : {});
const mostOf = (pick) => Object.fromEntries(Object.entries(results).map(([engine, runs]) => [engine, Math.max(...runs.map(pick))]));
const count = (value) => value.toFixed(value % 1 === 0 ? 0 : 1);
const chromium = (pick) => (results.chromium ? median(results.chromium.map(pick)) : NaN);
const within = (target) => (Number.isFinite(target) ? ` (here ${ms(target)})` : "");
const collected = (frame) => frame.collection !== null && (frame.collection.shrank === true || frame.collection.ms >= 1);
printSideBySide(
  `${messages} messages on ${cores}, ${options.runs} runs, engines alternating, ` +
    `load average ${loadRange(Object.values(results).flat().map((r) => r.load))} (medians; rows and drift: the most seen)`,
  options.engines,
  [
    ["navigation to newest painted", medianOf((r) => r.navigationToPaintMs ?? Infinity), ms, ""],
    ["data to paint", medianOf((r) => r.dataToPaintMs ?? Infinity), ms, `under ${TARGETS.dataToPaintMs} ms; desktop ahead`],
    ["rows in the DOM", mostOf((r) => r.maxRows), String, `at most ${TARGETS.rows}`],
    ["frame, median", medianOf((r) => r.frames.medianMs), ms, ""],
    [
      "frame, 90th percentile",
      medianOf((r) => r.frames.p90Ms),
      ms,
      `desktop within ${TARGETS.percentilesOverMs} ms of Chromium${within(chromium((r) => r.frames.p90Ms) + TARGETS.percentilesOverMs)}`,
    ],
    [
      "frame, 99th percentile",
      medianOf((r) => r.frames.p99Ms),
      ms,
      `desktop within ${TARGETS.percentilesOverMs} ms of Chromium${within(chromium((r) => r.frames.p99Ms) + TARGETS.percentilesOverMs)}`,
    ],
    [
      "longest frame",
      medianOf((r) => r.frames.longestMs),
      ms,
      `desktop at most ${TARGETS.longestRatio}× Chromium${within(chromium((r) => r.frames.longestMs) * TARGETS.longestRatio)}`,
    ],
    ["frames over 50 ms", medianOf((r) => r.frames.over50), count, ""],
    ["frames over 100 ms", medianOf((r) => r.frames.over100), count, "none in the desktop"],
    [`frames over ${LONG_FRAME_MS} ms`, medianOf((r) => r.long.length), count, ""],
    ["  with an older page merged", medianOf((r) => r.long.filter((f) => f.merged).length), count, ""],
    ["  with a collection", medianOf((r) => r.long.filter(collected).length), count, ""],
    ["  rows put in (median)", medianOf((r) => median(r.long.map((f) => f.mounted))), count, ""],
    ["first older page: response to rows in", medianOf((r) => mergeFigures(r.merges).first.mergeMs), ms, ""],
    ["  rows in to their paint", medianOf((r) => mergeFigures(r.merges).first.renderMs), ms, ""],
    ["last older page: response to rows in", medianOf((r) => mergeFigures(r.merges).last.mergeMs), ms, "no more than at the first"],
    ["  rows in to their paint", medianOf((r) => mergeFigures(r.merges).last.renderMs), ms, ""],
    [`first ${END_PAGES} pages: response to rows in`, medianOf((r) => mergeFigures(r.merges).firstFew.mergeMs), ms, ""],
    [`last ${END_PAGES} pages: response to rows in`, medianOf((r) => mergeFigures(r.merges).lastFew.mergeMs), ms, ""],
    [`frames over the first ${END_PAGES} pages, 90th`, medianOf((r) => (r.ends ? percentile(r.ends.first, 0.9) : NaN)), ms, ""],
    [`frames over the last ${END_PAGES} pages, 90th`, medianOf((r) => (r.ends ? percentile(r.ends.last, 0.9) : NaN)), ms, "no longer than over the first"],
    ["top-row drift", mostOf((r) => r.driftPx), px, `${TARGETS.driftPx} px`],
    ["memory after the scroll", desktopOnly((r) => r.memoryMiB), (v) => `${v.toFixed(1)} MiB`, ""],
    ["font lookups", desktopOnly((r) => r.fontLookups.count), count, ""],
    ["  their time", desktopOnly((r) => r.fontLookups.ms), ms, ""],
  ],
);
