// Navigation benchmark: the signed-in frame at 1280x800 in Debian's Chromium and in the desktop
// window against the stand-in server (bench/navigation/README.md; the page's side is
// scenario.js). Channel switch: from the click on a sidebar channel to its newest message
// painted, for a channel opened before in this page (cached) and one opened for the first time
// (uncached). Search: from the last character typed into the search box to the first result
// painted (the box waits 220 ms after the last key before it asks).
//
//   node bench/navigation/run.mjs [--runs N] [--engine chromium|desktop|both] [--no-build]
import { openBench, prepareBenchmark, SIGNED_IN } from "../pages/session.mjs";
import { median, ms, printSideBySide } from "../pages/report.mjs";

const USAGE = "usage: node bench/navigation/run.mjs [--runs N] [--engine chromium|desktop|both] [--no-build]";
const VIEWPORT = { width: 1280, height: 800 };
const TARGETS = { cachedMs: 100, uncachedMs: 300 };
const QUERIES = ["launch", "sidebar", "release", "beta", "notes", "badge", "checklist", "copy"];

const options = prepareBenchmark(USAGE);
const bench = await openBench({ engines: options.engines });
const all = Object.fromEntries(options.engines.map((engine) => [engine, { cached: [], uncached: [], search: [] }]));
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
      const [figures] = await bench.session(engine, plan);
      console.log(
        `${engine} run ${run}: uncached ${figures.uncached.map(ms).join(", ")}; cached ${figures.cached.map(ms).join(", ")}; ` +
          `search ${figures.search.map(ms).join(", ")}`,
      );
      for (const key of Object.keys(all[engine])) all[engine][key].push(...figures[key]);
    }
  }
} finally {
  await bench.close();
}

const each = (key) => Object.fromEntries(Object.entries(all).map(([engine, figures]) => [engine, ms(median(figures[key]))]));
printSideBySide(`${options.runs} runs (medians)`, options.engines, [
  ["channel switch, cached", each("cached"), `under ${TARGETS.cachedMs} ms`],
  ["channel switch, uncached", each("uncached"), `under ${TARGETS.uncachedMs} ms`],
  ["search, last key to results", each("search"), "(includes the 220 ms pause)"],
]);
