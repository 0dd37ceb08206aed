// Message-list benchmark: a channel of 10,000 messages on the stand-in server, opened in
// Debian's Chromium at 1200x800, then scrolled to the very top through every older page
// (bench/message-list/README.md).
//
//   node bench/message-list/run.mjs [--messages N] [--runs N]
//
// Needs web/dist and devserver/dist built. Prints, per run and as medians: the time from
// navigation to the newest messages painted, from their page's data arriving to that paint, the
// most rows in the DOM, the longest frame while scrolling, and the largest drift of the top
// visible message while older pages were put in front of it.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const WEB_DIST = resolve(ROOT, "web/dist");
const DEVSERVER_MAIN = resolve(ROOT, "devserver/dist/main.js");
const CHANNEL = "c_long";
const VIEW = { width: 1200, height: 800 };
const TARGETS = { dataToPaintMs: 150, rows: 60, longestFrameMs: 50, driftPx: 0 };
const WHEEL_STEP_PX = -800;
const PAGE_TIMEOUT_MS = 120_000;

const { values: options } = parseArgs({
  options: { messages: { type: "string", default: "10000" }, runs: { type: "string", default: "3" } },
});
const messages = Number(options.messages);
const runs = Number(options.runs);
if (!Number.isInteger(messages) || messages < 1 || messages > 100_000 || !Number.isInteger(runs) || runs < 1) {
  console.error("usage: node bench/message-list/run.mjs [--messages 1-100000] [--runs N]");
  process.exit(2);
}
for (const built of [resolve(WEB_DIST, "index.html"), DEVSERVER_MAIN]) {
  if (!existsSync(built)) {
    console.error(`not built: ${built}`);
    process.exit(2);
  }
}
const { chromium } = createRequire(resolve(ROOT, "web/package.json"))("playwright-core");

function startServer() {
  const child = spawn(
    process.execPath,
    [DEVSERVER_MAIN, "--port", "0", "--static", WEB_DIST, "--long-conversation", String(messages)],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  return new Promise((resolveOrigin, reject) => {
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const origin = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(output)?.[1];
      if (origin) resolveOrigin({ origin, stop: () => child.kill("SIGTERM") });
    });
    child.once("exit", (code) => reject(new Error(`the devserver ended with ${code}`)));
  });
}

// In the page from its first script on: every animation frame's length, the most message rows
// ever in the DOM, when the newest message was first painted, and, while a row is held, how far
// it moved from where it was when held.
function pageProbe(newestId) {
  const probe = { frames: [], maxRows: 0, newestPaintedAt: null, measuring: false, anchor: null, drift: 0 };
  window.__bench = probe;
  const boxTop = () => document.querySelector(".ml-scroll").getBoundingClientRect().top;
  // The first message row whose bottom is below the scroll box's top.
  const topVisibleRow = () => {
    const top = boxTop();
    for (const row of document.querySelectorAll("[data-message-id]")) {
      const rect = row.getBoundingClientRect();
      if (rect.bottom > top + 1) return { id: row.getAttribute("data-message-id"), offset: rect.top - top };
    }
    return null;
  };
  // While an older page loads, the row on top is held: it must not move when the page arrives.
  probe.holdWhileLoading = () => {
    if (document.querySelector(".ml-loading-older") === null) return false;
    probe.anchor = topVisibleRow();
    return probe.anchor !== null;
  };
  probe.release = () => (probe.anchor = null);
  let last = null;
  const tick = (now) => {
    if (probe.measuring && last !== null) probe.frames.push(now - last);
    last = now;
    probe.maxRows = Math.max(probe.maxRows, document.querySelectorAll(".msg").length);
    if (probe.newestPaintedAt === null && document.querySelector(`[data-message-id="${newestId}"]`)) {
      // The frame that shows it is being produced now; the next callback follows its paint.
      requestAnimationFrame(() => (probe.newestPaintedAt ??= performance.now()));
    }
    const held = probe.anchor && document.querySelector(`[data-message-id="${probe.anchor.id}"]`);
    if (held) probe.drift = Math.max(probe.drift, Math.abs(held.getBoundingClientRect().top - boxTop() - probe.anchor.offset));
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

const frame = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));

async function oneRun(browser, origin) {
  const context = await browser.newContext({ viewport: VIEW });
  const login = await context.request.post(`${origin}/api/auth/login`, {
    data: { email: "ada@example.com", password: "demo-password" },
  });
  if (!login.ok()) throw new Error(`sign-in answered ${login.status()}`);
  const page = await context.newPage();
  page.setDefaultTimeout(PAGE_TIMEOUT_MS);
  await page.addInitScript(pageProbe, `msg_long_${messages}`);
  await page.goto(`${origin}/c/${CHANNEL}`);
  await page.waitForFunction(() => window.__bench.newestPaintedAt !== null);
  const opened = await page.evaluate((channel) => {
    const newestPage = performance
      .getEntriesByType("resource")
      .find((entry) => entry.name.includes(`/api/conversations/${channel}/messages`));
    const painted = window.__bench.newestPaintedAt;
    return { navigationToPaintMs: painted, dataToPaintMs: newestPage ? painted - newestPage.responseEnd : null };
  }, CHANNEL);

  const area = await page.locator(".ml-scroll").boundingBox();
  await page.mouse.move(area.x + area.width / 2, area.y + area.height / 2);
  await page.evaluate(() => (window.__bench.measuring = true));
  let pages = 0;
  const oldest = page.locator('[data-message-id="msg_long_1"]');
  while ((await oldest.count()) === 0) {
    if (!(await page.evaluate(() => window.__bench.holdWhileLoading()))) {
      const atTop = await page.evaluate(() => document.querySelector(".ml-scroll").scrollTop <= 0);
      // At the very top a wheel upwards scrolls nothing; a little down and back asks again.
      await page.mouse.wheel(0, atTop ? 120 : WHEEL_STEP_PX);
      await frame(page);
      continue;
    }
    // No input while the page is put in front of the held row.
    await page.waitForFunction(() => document.querySelector(".ml-loading-older") === null);
    for (let settle = 0; settle < 10; settle += 1) await frame(page);
    await page.evaluate(() => window.__bench.release());
    pages += 1;
  }
  const { frames, maxRows, drift } = await page.evaluate(() => window.__bench);
  await context.close();
  return { ...opened, maxRows, longestFrameMs: Math.max(...frames), frames: frames.length, driftPx: drift, pages };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const ms = (value) => (value === null ? "n/a" : `${value.toFixed(1)} ms`);

const server = await startServer();
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true });
const results = [];
try {
  for (let run = 1; run <= runs; run += 1) {
    const result = await oneRun(browser, server.origin);
    results.push(result);
    console.log(
      `run ${run}: navigation to paint ${ms(result.navigationToPaintMs)}, data to paint ${ms(result.dataToPaintMs)}, ` +
        `rows ${result.maxRows}, longest frame ${ms(result.longestFrameMs)} of ${result.frames}, ` +
        `drift ${result.driftPx.toFixed(1)} px over ${result.pages} older pages`,
    );
  }
} finally {
  await browser.close();
  server.stop();
}
const summary = {
  navigationToPaintMs: median(results.map((r) => r.navigationToPaintMs)),
  dataToPaintMs: median(results.map((r) => r.dataToPaintMs ?? Infinity)),
  rows: Math.max(...results.map((r) => r.maxRows)),
  longestFrameMs: median(results.map((r) => r.longestFrameMs)),
  driftPx: Math.max(...results.map((r) => r.driftPx)),
};
console.log(`\n${messages} messages, ${runs} runs (medians; rows and drift: the most seen)`);
console.log(`navigation to newest painted: ${ms(summary.navigationToPaintMs)}`);
console.log(`data to paint:  ${ms(summary.dataToPaintMs)} (target under ${TARGETS.dataToPaintMs} ms)`);
console.log(`rows in the DOM: ${summary.rows} (target at most ${TARGETS.rows})`);
console.log(`longest frame:  ${ms(summary.longestFrameMs)} (target at most ${TARGETS.longestFrameMs} ms)`);
console.log(`top-row drift:  ${summary.driftPx.toFixed(1)} px (target ${TARGETS.driftPx} px)`);
