// Board benchmark: a board of 2,000 tasks over the five columns, at 1440x900 in Debian's
// Chromium and in the desktop window (bench/board/README.md; the page's side is scenario.js).
// Measures the time from navigation to the board painted with every card, and the time from a
// move's live event reaching the page to the page painting the card in its new column, the move
// made over REST by another session of the same person.
//
//   node bench/board/run.mjs [--runs N] [--engine chromium|desktop|both] [--no-build]
import { openBench, prepareBenchmark, SIGNED_IN } from "../pages/session.mjs";
import { median, ms, printSideBySide } from "../pages/report.mjs";

const USAGE = "usage: node bench/board/run.mjs [--runs N] [--engine chromium|desktop|both] [--no-build]";
const TASKS = 2000;
const STATUSES = ["backlog", "in_progress", "blocked", "review", "done"];
const VIEWPORT = { width: 1440, height: 900 };
const TARGETS = { paintMs: 300, moveMs: 100 };

const options = prepareBenchmark(USAGE, { runs: { type: "string", default: "5" } });
const bench = await openBench({ engines: options.engines });
const results = {};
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
  const backlog = tasks.filter((task) => task.status === "backlog").map((task) => task.id);

  for (const [index, engine] of options.engines.entries()) {
    // Each engine moves cards of its own, each from the backlog to another column.
    const moves = backlog
      .slice(index * options.runs, (index + 1) * options.runs)
      .map((taskId, run) => ({ taskId, status: STATUSES[1 + (run % 3)] }));
    const plan = { scenario: "board", route: "/board", viewport: VIEWPORT, cards: tasks.length, paints: options.runs, moves };
    const figures = await bench.session(engine, plan, async (figure) => {
      if (figure.kind !== "armed") return;
      const { taskId, status } = moves[figure.move];
      await mover.patch(`/api/tasks/${encodeURIComponent(taskId)}`, { status, position: 0.5 });
    });
    const paints = figures.filter((figure) => figure.kind === "paint");
    results[engine] = { paints, moves: figures.find((figure) => figure.kind === "moves").ms };
    console.log(`${engine}: the task list comes in ${paints[0].pages} pages`);
    console.log(`${engine}: navigation to painted ${paints.map((paint) => ms(paint.paintedMs)).join(", ")}`);
    console.log(`${engine}: move to painted ${results[engine].moves.map(ms).join(", ")}`);
  }
  console.log(`\nboard of ${tasks.length} cards (${TASKS} seeded)`);
} finally {
  await bench.close();
}

const each = (pick) => Object.fromEntries(Object.entries(results).map(([engine, result]) => [engine, ms(median(pick(result)))]));
printSideBySide(`${options.runs} runs each (medians)`, options.engines, [
  ["navigation to painted", each((r) => r.paints.map((p) => p.paintedMs)), `under ${TARGETS.paintMs} ms`],
  ["  the task list asked for", each((r) => r.paints.map((p) => p.askedMs)), ""],
  ["  its last page in", each((r) => r.paints.map((p) => p.listedMs)), ""],
  ["move event to paint", each((r) => r.moves), `under ${TARGETS.moveMs} ms`],
]);
