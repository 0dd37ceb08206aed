// The board benchmark in the page (README.md), run by the bench build's script
// (bench/pages/page/probe.js): the board's own page load measured `plan.paints` times, then, in
// the last of them, `plan.moves` moves that the runner makes from another session, each timed
// from its live frame's arrival to the paint of the card in its new column.
import { frameUntil, paintedOnChange, paintedWhen } from "../pages/page/frames.js";

const PAINT_WAIT_MS = 120_000;
const HELLO_WAIT_MS = 10_000;

// Every task is on the board, its column's count adding up to all of them, and each lane has
// drawn its cards (a lane draws only those near its view).
function boardShows(cards) {
  let counted = 0;
  for (const column of document.querySelectorAll(".kanban-col[data-column]")) {
    const count = Number(column.querySelector(".kh-count")?.textContent.replace(/\D/g, "") || 0);
    if (count > 0 && column.querySelector(".kcard[data-task-id]") === null) return false;
    counted += count;
  }
  return counted >= cards;
}

export async function board({ plan, server, liveFrames, state, reload }) {
  const painted = await paintedWhen(() => boardShows(plan.cards), `the board with ${plan.cards} cards`, PAINT_WAIT_MS);
  const pages = performance.getEntriesByType("resource").filter((entry) => entry.name.includes("/api/tasks"));
  await server.post({
    kind: "paint",
    paintedMs: painted,
    askedMs: Math.min(...pages.map((entry) => entry.startTime)),
    listedMs: Math.max(...pages.map((entry) => entry.responseEnd)),
    pages: pages.length,
  });
  state.paints = (state.paints ?? 0) + 1;
  if (state.paints < plan.paints) return reload();

  // The live channel says hello once it is connected.
  await frameUntil(() => liveFrames.length > 0, "the live channel's first frame", HELLO_WAIT_MS);
  const moves = [];
  for (const [index, { taskId, status }] of plan.moves.entries()) {
    const framesBefore = liveFrames.length;
    const shown = paintedOnChange(
      () => document.querySelector(`[data-column="${status}"] [data-task-id="${taskId}"]`) !== null,
      `${taskId} in the column ${status}`,
    );
    await server.post({ kind: "armed", move: index });
    const paintedAt = await shown;
    const arrived = liveFrames[framesBefore];
    if (arrived === undefined) throw new Error(`${taskId} moved without a live frame`);
    moves.push(paintedAt - arrived);
  }
  await server.post({ kind: "moves", ms: moves });
}
