// The page benchmarks' script in the page (bench/README.md). The bench build of the web client
// evaluates it before the application's own modules, in Chromium and in the desktop window
// alike, so both engines run the very same scenario, with its frame clock and its watches of the
// live channel and of the message rows' resize observations in place before the first render.
//
// A run takes two page loads or more. The first reads the run's plan from the stand-in server,
// keeps it in the tab's session storage, waits until the window has the plan's size, and loads
// the plan's route; a plan marked `firstLoad` is measured on that first load itself, as it comes
// from the engine's start. Every later load is measured: its scenario starts from this script's first
// line, so its frame hooks are in place before the application's first render, and it posts its
// figures to the server; then this script posts "done", or "error" with what went wrong. A
// scenario may load the page again to measure once more, carrying its progress in `state`.
import { board } from "../../board/scenario.js";
import { messageList } from "../../message-list/scenario.js";
import { navigation } from "../../navigation/scenario.js";
import { startupPaint } from "../../startup/scenario.js";
import { sleep, startFrameClock } from "./frames.js";
import { watchRowMeasurements } from "./listWork.js";
import { watchLiveFrames } from "./liveFrames.js";
import { benchServer } from "./server.js";

const SCENARIOS = { board, "message-list": messageList, navigation, "startup-paint": startupPaint };
const PLAN_KEY = "tallowin-bench.plan";
const STATE_KEY = "tallowin-bench.state";
const SIZE_TIMEOUT_MS = 30_000;

const server = benchServer();
const clock = startFrameClock();
const liveFrames = watchLiveFrames();
const rowMeasurements = watchRowMeasurements();

const sizeOf = () => ({ width: innerWidth, height: innerHeight });
const sized = ({ width, height }) => innerWidth === width && innerHeight === height;

async function prepare() {
  const plan = await server.plan();
  if (!Object.hasOwn(SCENARIOS, plan.scenario)) throw new Error(`no scenario named "${plan.scenario}"`);
  if (plan.firstLoad) return run(plan, {});
  // The desktop window is resized from outside once it is on screen.
  const deadline = performance.now() + SIZE_TIMEOUT_MS;
  while (!sized(plan.viewport)) {
    if (performance.now() > deadline) throw new Error(`the window stayed ${JSON.stringify(sizeOf())}`);
    await sleep(50);
  }
  sessionStorage.setItem(PLAN_KEY, JSON.stringify(plan));
  location.replace(plan.route);
}

async function measure(plan) {
  if (!sized(plan.viewport)) throw new Error(`the window is ${JSON.stringify(sizeOf())}, not ${JSON.stringify(plan.viewport)}`);
  return run(plan, JSON.parse(sessionStorage.getItem(STATE_KEY) ?? "{}"));
}

async function run(plan, state) {
  const reload = () => {
    sessionStorage.setItem(STATE_KEY, JSON.stringify(state));
    location.reload();
    return new Promise(() => {});
  };
  await SCENARIOS[plan.scenario]({ plan, server, clock, liveFrames, rowMeasurements, state, reload });
  await server.post({ kind: "done" });
}

const stored = sessionStorage.getItem(PLAN_KEY);
(stored === null ? prepare() : measure(JSON.parse(stored))).catch((error) =>
  server.post({ kind: "error", message: String(error), stack: error instanceof Error ? String(error.stack) : "" }),
);
