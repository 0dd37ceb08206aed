// Board benchmark: a board of 2,000 tasks over the five columns, at 1440x900 in Debian's
// Chromium and in the desktop window (bench/board/README.md; the page's side is scenario.js).
// Measures the time from navigation to the board painted with every card, and the time from a
// move's live event reaching the page to the page painting the card in its new column, the move
// made over REST by another session of the same person. Each run is one page session of each
// engine, the engines alternating run by run.
//
//   node bench/board/run.mjs [--runs N] [--engine chromium|desktop|both] [--no-build] [--cores 2,all]
//                            [--desktop-env NAME=VALUE]... [--desktop-executable PATH]
import { describeCores } from "../pages/cores.mjs";
import { describeFontLookups } from "../pages/fontLookups.mjs";
import { loadRange, median, mediansByEngine, ms, printSideBySide } from "../pages/report.mjs";
import { openBench, prepareBenchmark, SIGNED_IN } from "../pages/session.mjs";

const USAGE =
  "usage: node bench/board/run.mjs [--runs N] [--engine chromium|desktop|both] [--no-build] [--cores 2,all] [--desktop-env NAME=VALUE]... [--desktop-executable PATH]";
const TASKS = 2000;
const STATUSES = ["backlog", "in_progress", "blocked", "review", "done"];
const VIEWPORT = { width: 1440, height: 900 };
const TARGETS = { paintMs: 300, moveMs: 100 };

const options = prepareBenchmark(USAGE, { runs: { type: "string", default: "5" } });
const bench = await openBench({ engines: options.engines, desktopExecutable: options.desktopExecutable, desktopEnv: options.desktopEnv });
const results = Object.fromEntries(options.engines.map((engine) => [engine, []]));
let cards = 0;
try {
  const mover = await bench.signIn(SIGNED_IN);
  for (let start = 0; start < TASKS; start += 50) {
    await Promise.all(
      Array.from({ length: Math.min(50, TASKS - start) }, (_, offset) =>
        mover.post("/api/tasks", { title: `Task ${start + offset}`, status: STATUSES[(start + offset) % STATUSES.length] }),
      ),
    );
  }
  // The board shows the top-level tasks; these are all recent, so all of them.
  const tasks = [];
  let cursor = null;
  do {
    const page = await mover.get(cursor === null ? "/api/tasks" : `/api/tasks?cursor=${cursor}`);
    tasks.push(...page.tasks.filter((task) => task.parentId === null));
    cursor = page.nextCursor;
  } while (cursor);
  cards = tasks.length;
  // Every session moves a card of its own from the backlog to another column.
  const backlog = tasks.filter((task) => task.status === "backlog").map((task) => task.id);
  let moved = 0;
  for (let run = 1; run <= options.runs; run += 1) {
    for (const engine of options.engines) {
      const move = { taskId: backlog[moved], status: STATUSES[1 + (moved % 3)] };
      moved += 1;
      const plan = { scenario: "board", route: "/board", viewport: VIEWPORT, cards, paints: 1, moves: [move] };
      const { figures, fontLookups, load } = await bench.session(engine, plan, async (figure) => {
        if (figure.kind === "armed") await mover.patch(`/api/tasks/${encodeURIComponent(move.taskId)}`, { status: move.status, position: 0.5 });
      });
      const paint = figures.find((figure) => figure.kind === "paint");
      const [moveMs] = figures.find((figure) => figure.kind === "moves").ms;
      results[engine].push({ ...paint, moveMs, fontLookups, load });
      console.log(
        `${engine} run ${run}: navigation to painted ${ms(paint.paintedMs)} (task list asked for at ${ms(paint.askedMs)}, ` +
          `its ${paint.pages} pages in at ${ms(paint.listedMs)}), move to painted ${ms(moveMs)}` +
          (fontLookups ? `; fonts ${describeFontLookups(fontLookups)}` : "") +
          `; load average ${load.start.toFixed(2)} to ${load.end.toFixed(2)}`,
      );
    }
  }
} finally {
  await bench.close();
}

const desktopOnly = (pick) => (results.desktop ? { desktop: median(results.desktop.map(pick)) } : {});
printSideBySide(
  `board of ${cards} cards (${TASKS} seeded) on ${describeCores()}, ${options.runs} runs, engines alternating, load average ${loadRange(Object.values(results).flat().map((r) => r.load))} (medians)`,
  options.engines,
  [
    ["navigation to painted", mediansByEngine(results, (r) => r.paintedMs), ms, `under ${TARGETS.paintMs} ms; desktop no slower than Chromium`],
    ["  the task list asked for", mediansByEngine(results, (r) => r.askedMs), ms, ""],
    ["  its last page in", mediansByEngine(results, (r) => r.listedMs), ms, ""],
    ["move event to paint", mediansByEngine(results, (r) => r.moveMs), ms, `under ${TARGETS.moveMs} ms`],
    ["font lookups", desktopOnly((r) => r.fontLookups.count), String, ""],
    ["  their time", desktopOnly((r) => r.fontLookups.ms), ms, ""],
  ],
);
