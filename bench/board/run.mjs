// Board benchmark: a board of 2,000 tasks over the five columns. Measures the time from
// navigation to the board painted with every card, and the time from a move's live event
// reaching a second browser to that browser painting the card in its new column.
// Usage: node bench/board/run.mjs [--runs N]   (after `npm run build` in web/ and devserver/)
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const require = createRequire(resolve(ROOT, "web/package.json"));
const { chromium } = require("playwright-core");

const TASKS = 2000;
const STATUSES = ["backlog", "in_progress", "blocked", "review", "done"];
const PAINT_TARGET_MS = 300;
const MOVE_TARGET_MS = 100;
const runsArg = process.argv.indexOf("--runs");
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 5;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function startServer() {
  const main = resolve(ROOT, "devserver/dist/main.js");
  const site = resolve(ROOT, "web/dist");
  for (const path of [main, resolve(site, "index.html")]) {
    if (!existsSync(path)) throw new Error(`${path} is missing: build web/ and devserver/ first`);
  }
  const child = spawn(process.execPath, [main, "--port", "0", "--static", site, "--test-controls"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolveOrigin, reject) => {
    let seen = "";
    child.stdout.on("data", (chunk) => {
      seen += chunk.toString();
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(seen);
      if (match) resolveOrigin({ origin: match[1], stop: () => child.kill("SIGTERM") });
    });
    child.once("exit", (code) => reject(new Error(`devserver exited with ${code}`)));
  });
}

// Records when each live frame arrives, in the page's own clock.
function recordLiveFrames() {
  const NativeSocket = window.WebSocket;
  window.__frames = [];
  window.WebSocket = class extends NativeSocket {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", () => window.__frames.push(performance.now()));
    }
  };
}

async function signedIn(browser, origin) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  await context.addInitScript(recordLiveFrames);
  const page = await context.newPage();
  await page.goto(`${origin}/login`);
  await page.getByLabel("Email").fill("ada@example.com");
  await page.getByLabel("Password").fill("demo-password");
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.locator(".shell-topbar").waitFor();
  return page;
}

async function seedTasks(page, count) {
  await page.evaluate(
    async ({ count, statuses }) => {
      for (let start = 0; start < count; start += 50) {
        await Promise.all(
          Array.from({ length: Math.min(50, count - start) }, (_, offset) =>
            fetch("/api/tasks", {
              method: "POST",
              headers: { "content-type": "application/json" },
              body: JSON.stringify({ title: `Task ${start + offset}`, status: statuses[(start + offset) % statuses.length] }),
            }),
          ),
        );
      }
    },
    { count, statuses: STATUSES },
  );
}

// Milliseconds from navigation start to the first frame painted with `count` cards.
async function paintTime(page, origin, count) {
  await page.goto(`${origin}/board`);
  return page.evaluate(
    (wanted) =>
      new Promise((resolvePaint) => {
        const check = () => {
          if (document.querySelectorAll(".kcard[data-task-id]").length >= wanted) {
            requestAnimationFrame(() => {
              const pages = performance.getEntriesByType("resource").filter((entry) => entry.name.includes("/api/tasks"));
              resolvePaint({
                painted: performance.now(),
                asked: Math.min(...pages.map((entry) => entry.startTime)),
                listed: Math.max(...pages.map((entry) => entry.responseEnd)),
                pages: pages.length,
              });
            });
          } else {
            requestAnimationFrame(check);
          }
        };
        check();
      }),
    count,
  );
}

// Milliseconds from the live frame of the move reaching `watcher` to its paint of the moved card.
async function moveTime(mover, watcher, taskId, status) {
  const painted = watcher.evaluate(
    ({ taskId, status }) =>
      new Promise((resolvePaint) => {
        const framesBefore = window.__frames.length;
        const found = () => document.querySelector(`[data-column="${status}"] [data-task-id="${taskId}"]`);
        const observer = new MutationObserver(() => {
          if (!found()) return;
          observer.disconnect();
          requestAnimationFrame(() => {
            const arrived = window.__frames.slice(framesBefore)[0] ?? performance.now();
            resolvePaint(performance.now() - arrived);
          });
        });
        observer.observe(document.body, { childList: true, subtree: true });
        setTimeout(() => resolvePaint(Number.NaN), 10_000);
      }),
    { taskId, status },
  );
  const answer = await mover.evaluate(
    ({ taskId, status }) =>
      fetch(`/api/tasks/${encodeURIComponent(taskId)}`, {
        method: "PATCH",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ status, position: 0.5 }),
      }).then((response) => response.status),
    { taskId, status },
  );
  if (answer !== 200) throw new Error(`the move of ${taskId} answered ${answer}`);
  return painted;
}

const server = await startServer();
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true });
try {
  const mover = await signedIn(browser, server.origin);
  const watcher = await signedIn(browser, server.origin);
  await seedTasks(mover, TASKS);
  // Every task is top-level and recent, so the board shows them all.
  const total = await mover.evaluate(async () => (await (await fetch("/api/tasks?cursor=0")).json()).tasks.length);
  const shown = await mover.evaluate(async () => {
    let count = 0;
    let cursor = null;
    do {
      const page = await (await fetch(cursor === null ? "/api/tasks" : `/api/tasks?cursor=${cursor}`)).json();
      count += page.tasks.filter((task) => task.parentId === null).length;
      cursor = page.nextCursor;
    } while (cursor);
    return count;
  });
  const paints = [];
  const listed = [];
  const asked = [];
  for (let run = 0; run < RUNS; run += 1) {
    const { painted, asked: first, listed: last, pages } = await paintTime(watcher, server.origin, shown);
    paints.push(painted);
    asked.push(first);
    listed.push(last);
    if (run === 0) console.log(`the task list comes in ${pages} pages`);
  }
  // The watcher's live channel says hello once it is connected.
  await watcher.waitForFunction(() => window.__frames.length > 0, undefined, { timeout: 10_000 });
  await mover.goto(`${server.origin}/board`);
  await mover.waitForFunction((wanted) => document.querySelectorAll(".kcard[data-task-id]").length >= wanted, shown, {
    timeout: 30_000,
  });
  const ids = await mover.evaluate(() =>
    [...document.querySelectorAll('[data-column="backlog"] [data-task-id]')].map((card) => card.getAttribute("data-task-id")),
  );
  const moves = [];
  for (let run = 0; run < RUNS; run += 1) {
    moves.push(await moveTime(mover, watcher, ids[run], STATUSES[1 + (run % 3)]));
  }
  console.log(`board of ${shown} cards (${TASKS} seeded, pages of ${total}), ${RUNS} runs`);
  console.log(`navigation to painted: median ${median(paints).toFixed(0)} ms (target < ${PAINT_TARGET_MS} ms); runs ${paints.map((v) => v.toFixed(0)).join(", ")}`);
  console.log(`  the task list asked for at ${median(asked).toFixed(0)} ms, its last page in at ${median(listed).toFixed(0)} ms (medians)`);
  console.log(`move event to second context's paint: median ${median(moves).toFixed(1)} ms (target < ${MOVE_TARGET_MS} ms); runs ${moves.map((v) => v.toFixed(1)).join(", ")}`);
} finally {
  await browser.close();
  server.stop();
}
