// Message-list benchmark: a channel of 10,000 messages on the stand-in server, opened at
// 1200x800 in Debian's Chromium and in the desktop window, then scrolled to the very top through
// every older page (bench/message-list/README.md; the page's side is scenario.js).
//
//   node bench/message-list/run.mjs [--messages N] [--runs N] [--engine chromium|desktop|both] [--no-build]
//
// Prints, per run and as medians for each engine: the time from navigation to the newest
// messages painted, from their page's data arriving to that paint, the most rows in the DOM, the
// longest frame while scrolling, and the largest drift of the top visible message while older
// pages were put in front of it.
import { openBench, prepareBenchmark } from "../pages/session.mjs";
import { median, ms, printSideBySide, px } from "../pages/report.mjs";

const USAGE =
  "usage: node bench/message-list/run.mjs [--messages 1-100000] [--runs N] [--engine chromium|desktop|both] [--no-build]";
const CHANNEL = "c_long";
const VIEWPORT = { width: 1200, height: 800 };
const TARGETS = { dataToPaintMs: 150, rows: 60, longestFrameMs: 50, driftPx: 0 };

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
};

const bench = await openBench({ engines: options.engines, serverArgs: ["--long-conversation", String(messages)] });
const results = Object.fromEntries(options.engines.map((engine) => [engine, []]));
try {
  for (let run = 1; run <= options.runs; run += 1) {
    for (const engine of options.engines) {
      const [result] = await bench.session(engine, plan);
      results[engine].push(result);
      console.log(
        `${engine} run ${run}: navigation to paint ${ms(result.navigationToPaintMs)}, data to paint ${ms(result.dataToPaintMs)}, ` +
          `rows ${result.maxRows}, longest frame ${ms(result.longestFrameMs)} of ${result.frames}, ` +
          `drift ${px(result.driftPx)} over ${result.pages} older pages`,
      );
    }
  }
} finally {
  await bench.close();
}

const each = (format, summary) =>
  Object.fromEntries(Object.entries(results).map(([engine, list]) => [engine, format(summary(list))]));
const medianOf = (key) => (list) => median(list.map((r) => r[key] ?? Infinity));
const mostOf = (key) => (list) => Math.max(...list.map((r) => r[key]));
printSideBySide(`${messages} messages, ${options.runs} runs (medians; rows and drift: the most seen)`, options.engines, [
  ["navigation to newest painted", each(ms, medianOf("navigationToPaintMs")), ""],
  ["data to paint", each(ms, medianOf("dataToPaintMs")), `under ${TARGETS.dataToPaintMs} ms`],
  ["rows in the DOM", each(String, mostOf("maxRows")), `at most ${TARGETS.rows}`],
  ["longest frame", each(ms, medianOf("longestFrameMs")), `at most ${TARGETS.longestFrameMs} ms`],
  ["top-row drift", each(px, mostOf("driftPx")), `${TARGETS.driftPx} px`],
]);
