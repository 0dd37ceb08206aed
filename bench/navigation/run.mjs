// Navigation benchmark: the signed-in frame at 1280x800 in Debian's Chromium and in the desktop
// window against the stand-in server (bench/navigation/README.md; the page's side is
// scenario.js). Channel switch: from the click on a sidebar channel to its newest message
// painted, for a channel opened before in this page (cached) and one opened for the first time
// (uncached). Search: from the last character typed into the search box to the first result
// painted (the box waits 220 ms after the last key before it asks).
//
// Each run is one page session of each engine, the engines alternating run by run.
//
//   node bench/navigation/run.mjs [--runs N] [--engine chromium|desktop|both] [--no-build] [--cores 2,all]
//                                 [--desktop-env NAME=VALUE]... [--desktop-executable PATH]
import { describeCores } from "../pages/cores.mjs";
import { describeFontLookups } from "../pages/fontLookups.mjs";
import { loadRange, median, ms, printSideBySide } from "../pages/report.mjs";
import { openBench, prepareBenchmark, SIGNED_IN } from "../pages/session.mjs";

const USAGE =
  "usage: node bench/navigation/run.mjs [--runs N] [--engine chromium|desktop|both] [--no-build] [--cores 2,all] [--desktop-env NAME=VALUE]... [--desktop-executable PATH]";
const VIEWPORT = { width: 1280, height: 800 };
const TARGETS = { cachedMs: 100, uncachedMs: 300 };
const QUERIES = ["launch", "sidebar", "release", "beta", "notes", "badge", "checklist", "copy"];

const options = prepareBenchmark(USAGE);
const bench = await openBench({ engines: options.engines, desktopExecutable: options.desktopExecutable, desktopEnv: options.desktopEnv });
const all = Object.fromEntries(options.engines.map((engine) => [engine, { cached: [], uncached: [], search: [], switches: [] }]));
const lookups = [];
const loads = [];
try {
  // The newest message of every conversation of the signed-in person, to know when each shows.
  const reader = await bench.signIn(SIGNED_IN);
  const { conversations } = await reader.get("/api/conversations");
  const newest = {};
  for (const { id } of conversations) {
    const { messages } = await reader.get(`/api/conversations/${encodeURIComponent(id)}/messages?limit=1`);
    if (messages.length > 0) newest[id] = messages.at(-1).id;
  }
  const plan = { scenario: "navigation", route: "/", viewport: VIEWPORT, newest, queries: QUERIES };
  for (let run = 1; run <= options.runs; run += 1) {
    for (const engine of options.engines) {
      const {
        figures: [figures],
        fontLookups,
        load,
      } = await bench.session(engine, plan);
      loads.push(load);
      console.log(
        `${engine} run ${run}: uncached ${figures.uncached.map(ms).join(", ")}; cached ${figures.cached.map(ms).join(", ")}; ` +
          `search ${figures.search.map(ms).join(", ")}` +
          (fontLookups ? `; fonts ${describeFontLookups(fontLookups)}` : "") +
          `; load average ${load.start.toFixed(2)} to ${load.end.toFixed(2)}`,
      );
      if (fontLookups) lookups.push(fontLookups);
      for (const key of Object.keys(all[engine])) all[engine][key].push(...figures[key]);
    }
  }
} finally {
  await bench.close();
}

const each = (key) => Object.fromEntries(Object.entries(all).map(([engine, figures]) => [engine, median(figures[key])]));
// Of the switches of one kind, for each engine: `sum` of what `pick` gives for each (the median by default).
const ofSwitches = (kind, pick, sum = median) =>
  Object.fromEntries(Object.entries(all).map(([engine, { switches }]) => [engine, sum(switches.filter((s) => s.kind === kind).map(pick))]));
const share = (flags) => flags.filter(Boolean).length / flags.length;
const count = (value) => value.toFixed(value % 1 === 0 ? 0 : 1);
const percent = (value) => `${Math.round(value * 100)} %`;
const desktopOnly = (pick) => (lookups.length > 0 ? { desktop: median(lookups.map(pick)) } : {});
printSideBySide(`on ${describeCores()}, ${options.runs} runs, engines alternating, load average ${loadRange(loads)} (medians)`, options.engines, [
  ["channel switch, cached", each("cached"), ms, `under ${TARGETS.cachedMs} ms; desktop no slower than Chromium`],
  ["  click to the newest row in the page", ofSwitches("cached", (s) => s.committedMs ?? Infinity), ms, ""],
  ["  frames from the click to the paint", ofSwitches("cached", (s) => s.frames), count, ""],
  ["  with the refresh in before the paint", ofSwitches("cached", (s) => s.refreshedMs !== null && s.refreshedMs < s.ms, share), percent, ""],
  ["channel switch, uncached", each("uncached"), ms, `under ${TARGETS.uncachedMs} ms`],
  ["  click to the newest row in the page", ofSwitches("uncached", (s) => s.committedMs ?? Infinity), ms, ""],
  ["search, last key to results", each("search"), ms, "(includes the 220 ms pause)"],
  ["font lookups", desktopOnly((l) => l.count), String, ""],
  ["  their time", desktopOnly((l) => l.ms), ms, ""],
]);
