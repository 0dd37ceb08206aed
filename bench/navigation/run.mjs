// Navigation benchmark: the signed-in frame in Debian's Chromium against the stand-in server.
// Channel switch: from the click on a sidebar channel to its newest message painted, for a
// channel opened before in this page (cached) and one opened for the first time (uncached).
// Search: from the last key in the search box to the first result painted (the box waits
// 220 ms after the last key before it asks).
//
//   node bench/navigation/run.mjs [--runs N]
//
// Needs web/dist and devserver/dist built. Prints each figure, the medians and the targets.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const WEB_DIST = resolve(ROOT, "web/dist");
const DEVSERVER_MAIN = resolve(ROOT, "devserver/dist/main.js");
const VIEW = { width: 1280, height: 800 };
const TARGETS = { cachedMs: 100, uncachedMs: 300 };
const QUERIES = ["launch", "sidebar", "release", "beta", "notes", "badge", "checklist", "copy"];

const { values: options } = parseArgs({ options: { runs: { type: "string", default: "3" } } });
const runs = Number(options.runs);
if (!Number.isInteger(runs) || runs < 1) {
  console.error("usage: node bench/navigation/run.mjs [--runs N]");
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
  const child = spawn(process.execPath, [DEVSERVER_MAIN, "--port", "0", "--static", WEB_DIST], {
    stdio: ["ignore", "pipe", "inherit"],
  });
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

// In the page: clicks the element and counts animation frames until `selector` is in the DOM;
// the frame after it has been painted. Answers milliseconds.
function timeClickToPaint([clickSelector, selector]) {
  return new Promise((resolveTime, reject) => {
    const start = performance.now();
    document.querySelector(clickSelector).click();
    const deadline = start + 10_000;
    const check = () => {
      if (document.querySelector(selector) !== null) {
        requestAnimationFrame(() => resolveTime(performance.now() - start));
      } else if (performance.now() > deadline) {
        reject(new Error(`${selector} did not appear`));
      } else {
        requestAnimationFrame(check);
      }
    };
    check();
  });
}

// In the page: from the last key typed into the search box to its first result painted.
function timeLastKeyToResults() {
  return new Promise((resolveTime) => {
    const check = () => {
      const lastKey = window.__lastKeyAt;
      if (lastKey !== undefined && document.querySelector(".search-panel .search-row mark") !== null) {
        requestAnimationFrame(() => resolveTime(performance.now() - lastKey));
      } else {
        requestAnimationFrame(check);
      }
    };
    check();
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

async function newestMessageId(page, conversationId) {
  return page.evaluate(async (id) => {
    const reply = await fetch(`/api/conversations/${id}/messages?limit=1`, { credentials: "include" });
    const { messages } = await reply.json();
    return messages.at(-1).id;
  }, conversationId);
}

async function run(browser, origin) {
  const context = await browser.newContext({ viewport: VIEW });
  const page = await context.newPage();
  await page.goto(`${origin}/login`);
  await page.getByLabel("Email").fill("ada@example.com");
  await page.getByLabel("Password").fill("demo-password");
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.waitForURL((url) => url.pathname.startsWith("/c/"));
  await page.locator(".conv-main [data-message-id]").first().waitFor();
  const channels = await page
    .locator(".sidebar section[aria-label='Channels'] a.sb-item")
    .evaluateAll((links) => links.map((link) => link.getAttribute("href").slice("/c/".length)));
  const [home, ...others] = channels;
  const figures = { cached: [], uncached: [], search: [] };
  const open = async (id) => {
    const newest = await newestMessageId(page, id);
    const link = `.sidebar a.sb-item[href="/c/${id}"]`;
    return page.evaluate(timeClickToPaint, [link, `.conv-main [data-message-id="${newest}"]`]);
  };
  for (const id of others) {
    figures.uncached.push(await open(id));
    figures.cached.push(await open(home));
  }
  await page.evaluate(() => {
    document.addEventListener("keydown", () => (window.__lastKeyAt = performance.now()), true);
  });
  const box = page.getByRole("searchbox", { name: "Search messages" });
  for (const query of QUERIES) {
    await box.fill("");
    await page.evaluate(() => (window.__lastKeyAt = undefined));
    await box.pressSequentially(query, { delay: 40 });
    figures.search.push(await page.evaluate(timeLastKeyToResults));
    await box.press("Escape");
  }
  await context.close();
  return figures;
}

const server = await startServer();
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true });
const all = { cached: [], uncached: [], search: [] };
try {
  for (let i = 1; i <= runs; i++) {
    const figures = await run(browser, server.origin);
    console.log(
      `run ${i}: uncached ${figures.uncached.map(ms).join(", ")}; cached ${figures.cached.map(ms).join(", ")}; ` +
        `search ${figures.search.map(ms).join(", ")}`,
    );
    for (const key of Object.keys(all)) all[key].push(...figures[key]);
  }
} finally {
  await browser.close();
  server.stop();
}
console.log(`channel switch, cached:   median ${ms(median(all.cached))} (target under ${TARGETS.cachedMs} ms)`);
console.log(`channel switch, uncached: median ${ms(median(all.uncached))} (target under ${TARGETS.uncachedMs} ms)`);
console.log(`search, last key to results: median ${ms(median(all.search))} (includes the 220 ms pause)`);
