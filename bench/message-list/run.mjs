// Message-list benchmark: a channel of 10,000 messages on the stand-in server, opened at
// 1200x800 in Debian's Chromium and in the desktop window, then scrolled to the very top through
// every older page (bench/message-list/README.md; the page's side is scenario.js).
//
//   node bench/message-list/run.mjs [--messages N] [--runs N] [--engine chromium|desktop|both] [--no-build]
//                                   [--profile] [--desktop-env NAME=VALUE]... [--desktop-executable PATH]
//
// Prints, per run and as medians for each engine, the engines alternating run by run: the time
// from navigation to the newest messages painted, from their page's data arriving to that paint,
// the most rows in the DOM, the frames while scrolling (median, 90th and 99th percentile, the
// longest, how many over 50 and over 100 ms), and the largest drift of the top visible message
// while older pages were put in front of it; for the desktop window, its font lookups. With
// --profile, what filled each of the desktop's frames over 50 ms (profile.mjs).
import { describeFontLookups } from "../pages/fontLookups.mjs";
import { frameDistribution, median, mediansByEngine, ms, printSideBySide, px } from "../pages/report.mjs";
import { openBench, prepareBenchmark } from "../pages/session.mjs";
import { frameProfiler } from "../pages/profile.mjs";

const USAGE =
  "usage: node bench/message-list/run.mjs [--messages 1-100000] [--runs N] [--engine chromium|desktop|both] [--no-build] [--profile] [--desktop-env NAME=VALUE]... [--desktop-executable PATH]";
const CHANNEL = "c_long";
const VIEWPORT = { width: 1200, height: 800 };
const TARGETS = { dataToPaintMs: 150, rows: 60, longestRatio: 1.2, p99OverMs: 16.7, driftPx: 0 };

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
const bench = await openBench({
  engines: options.engines,
  serverArgs: ["--long-conversation", String(messages)],
  desktopExecutable: options.desktopExecutable,
  desktopEnv: { ...profiler?.desktopEnv, ...options.desktopEnv },
  onDesktopLine: profiler?.onDesktopLine,
});
const results = Object.fromEntries(options.engines.map((engine) => [engine, []]));
try {
  for (let run = 1; run <= options.runs; run += 1) {
    for (const engine of options.engines) {
      profiler?.begin();
      const { figures, fontLookups } = await bench.session(engine, plan);
      const [result] = figures;
      const frames = frameDistribution(result.gaps);
      results[engine].push({ ...result, frames, fontLookups });
      console.log(
        `${engine} run ${run}: navigation to paint ${ms(result.navigationToPaintMs)}, data to paint ${ms(result.dataToPaintMs)}, ` +
          `rows ${result.maxRows}, drift ${px(result.driftPx)} over ${result.pages} older pages; ` +
          `${result.gaps.length} frames: median ${ms(frames.medianMs)}, 90th ${ms(frames.p90Ms)}, 99th ${ms(frames.p99Ms)}, ` +
          `longest ${ms(frames.longestMs)}, ${frames.over50} over 50 ms, ${frames.over100} over 100 ms`,
      );
      if (fontLookups) console.log(`${engine} run ${run}: fonts ${describeFontLookups(fontLookups)}`);
      if (engine === "desktop") profiler?.report(result);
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
printSideBySide(
  `${messages} messages, ${options.runs} runs, engines alternating (medians; rows and drift: the most seen)`,
  options.engines,
  [
    ["navigation to newest painted", medianOf((r) => r.navigationToPaintMs ?? Infinity), ms, ""],
    ["data to paint", medianOf((r) => r.dataToPaintMs ?? Infinity), ms, `under ${TARGETS.dataToPaintMs} ms`],
    ["rows in the DOM", mostOf((r) => r.maxRows), String, `at most ${TARGETS.rows}`],
    ["frame, median", medianOf((r) => r.frames.medianMs), ms, ""],
    ["frame, 90th percentile", medianOf((r) => r.frames.p90Ms), ms, ""],
    [
      "frame, 99th percentile",
      medianOf((r) => r.frames.p99Ms),
      ms,
      `desktop within ${TARGETS.p99OverMs} ms of Chromium${within(chromium((r) => r.frames.p99Ms) + TARGETS.p99OverMs)}`,
    ],
    [
      "longest frame",
      medianOf((r) => r.frames.longestMs),
      ms,
      `desktop at most ${TARGETS.longestRatio}× Chromium${within(chromium((r) => r.frames.longestMs) * TARGETS.longestRatio)}`,
    ],
    ["frames over 50 ms", medianOf((r) => r.frames.over50), count, ""],
    ["frames over 100 ms", medianOf((r) => r.frames.over100), count, "none in the desktop"],
    ["top-row drift", mostOf((r) => r.driftPx), px, `${TARGETS.driftPx} px`],
    ["font lookups", desktopOnly((r) => r.fontLookups.count), count, ""],
    ["  their time", desktopOnly((r) => r.fontLookups.ms), ms, ""],
  ],
);
