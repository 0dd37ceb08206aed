// Screenshots of every screen of the page, taken the same way each run, and their pixel
// differences: for checking that a change of the style sheets changes only what it means to.
//
//   npx vite-node e2e/styleShots.ts -- capture DIR [--only NAME,...] [--jobs N]
//   npx vite-node e2e/styleShots.ts -- compare BEFORE AFTER DIFF
//
// `capture` needs web/dist and devserver/dist built. Each picture gets a fresh stand-in server
// whose clock stands still, a browser context with the same clock, time zone and language, its
// animations stopped, and is taken once two pictures a moment apart agree.
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Browser, BrowserContext, Locator, Page } from "playwright-core";
import { chromium, request } from "playwright-core";
import { comparePixels, decodePng, encodePng } from "./pngPixels.ts";
import { screens, type AccountModel, type Screen } from "./screenCatalogue.ts";

const WEB_DIST = resolve(__dirname, "../dist");
const FAKE_SHELL = resolve(__dirname, "fakeShell.browser.js");
const DEVSERVER = resolve(__dirname, "../../devserver/dist/server.js");
const PASSWORD = "demo-password";
/** The instant the server and the page both stand at: a Wednesday morning. */
const FIXED_NOW = Date.parse("2025-06-11T09:30:00Z");
const SETTLE_MS = 250;
const SETTLE_TRIES = 8;
const CAPTURE_DEADLINE_MS = 90_000;

/** Chromium rendering the same pixels every run: software raster in one pass, plain sRGB. */
const STEADY_RENDERING = [
  "--disable-gpu",
  "--disable-partial-raster",
  "--disable-skia-runtime-opts",
  "--disable-threaded-animation",
  "--disable-threaded-scrolling",
  "--disable-checker-imaging",
  "--run-all-compositor-stages-before-draw",
  "--force-color-profile=srgb",
];

interface Variant {
  readonly name: string;
  readonly viewport: { width: number; height: number };
  readonly theme: "light" | "dark";
  readonly locale: string;
}

const WIDE = { width: 1280, height: 860 };
const TALL = { width: 1280, height: 1600 };
const NARROW = { width: 375, height: 812 };
const VARIANTS: readonly Variant[] = [
  { name: "light", viewport: WIDE, theme: "light", locale: "en-US" },
  { name: "dark", viewport: WIDE, theme: "dark", locale: "en-US" },
  { name: "narrow", viewport: NARROW, theme: "light", locale: "en-US" },
];
const KOREAN: Variant = { name: "ko", viewport: WIDE, theme: "light", locale: "ko-KR" };

interface RunningServer {
  readonly origin: string;
  close(): Promise<void>;
}

type StartServer = (options: Record<string, unknown>) => Promise<{ ok: true; value: RunningServer } | { ok: false; error: string }>;

async function startServer(screen: Screen): Promise<RunningServer> {
  const accounts = screen.accounts ?? "local";
  const module = (await import(DEVSERVER)) as { startServer: StartServer };
  const started = await module.startServer({
    port: 0,
    staticDir: WEB_DIST,
    testControls: true,
    clock: () => FIXED_NOW,
    registrationOpen: screen.registrationOpen ?? false,
    accounts: { model: accounts === "account-service" ? "account-service" : "local", deviceLogin: accounts === "device-login" },
  });
  if (!started.ok) throw new Error(`devserver: ${started.error}`);
  return started.value;
}

async function signIn(context: BrowserContext, origin: string, email: string, accounts: AccountModel): Promise<void> {
  const api = context.request;
  if (accounts === "local") {
    const reply = await api.post(`${origin}/api/auth/login`, { data: { email, password: PASSWORD } });
    if (!reply.ok()) throw new Error(`sign-in of ${email}: ${reply.status()} ${await reply.text()}`);
    return;
  }
  const start = (await (await api.post(`${origin}/api/auth/device/start`, { data: {} })).json()) as {
    deviceCode: string;
    userCode: string;
  };
  const approve = await api.post(`${origin}/__test/device`, { data: { userCode: start.userCode, action: "approve", email } });
  if (!approve.ok()) throw new Error(`device approval of ${email}: ${approve.status()}`);
  const poll = (await (
    await api.post(`${origin}/api/auth/device/poll`, { data: { deviceCode: start.deviceCode, session: "cookie" } })
  ).json()) as {
    status: string;
  };
  if (poll.status !== "approved") throw new Error(`device sign-in of ${email}: ${poll.status}`);
}

/**
 * Marks read, on the server, the notifications of the channel the screen opens. Opening it asks
 * the same, but that request races the bell's first fetch, so the badge would show either way.
 */
async function readNotificationsOfChannel(origin: string, email: string, path: string): Promise<void> {
  const channel = /^\/c\/([^/]+)$/.exec(path)?.[1];
  if (channel === undefined) return;
  const api = await request.newContext();
  try {
    await api.post(`${origin}/api/auth/login`, { data: { email, password: PASSWORD } });
    const reply = await api.post(`${origin}/api/notifications/read-by-conversation`, { data: { conversationId: channel } });
    if (!reply.ok()) throw new Error(`reading the notifications of ${channel}: ${reply.status()}`);
  } finally {
    await api.dispose();
  }
}

/** Signs in by the sign-in form: inside the shell the session token lives with the page. */
async function signInThroughPage(page: Page, origin: string, email: string): Promise<void> {
  await page.goto(`${origin}/login`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.locator(".shell-topbar").waitFor();
}

/** Waits until fonts, pictures and the network have come, then until two pictures agree. */
async function settledPicture(page: Page, name: string, mask: Locator[]): Promise<Buffer> {
  await page.waitForLoadState("networkidle", { timeout: 5000 }).catch(() => undefined);
  await page.evaluate(async () => {
    await document.fonts.ready;
    const loaded = Promise.all(
      Array.from(document.images)
        .filter((image) => !image.complete)
        .map((image) => new Promise((done) => ["load", "error"].forEach((event) => image.addEventListener(event, done, { once: true })))),
    );
    await Promise.race([loaded, new Promise((done) => setTimeout(done, 5000))]);
  });
  const take = () => page.screenshot({ animations: "disabled", caret: "hide", scale: "css", mask, maskColor: "#ff00ff" });
  let last = await take();
  for (let attempt = 0; attempt < SETTLE_TRIES; attempt++) {
    await page.waitForTimeout(SETTLE_MS);
    const next = await take();
    if (next.equals(last)) return next;
    last = next;
  }
  throw new Error(`${name} did not stop changing`);
}

async function capture(browser: Browser, screen: Screen, variant: Variant, dir: string): Promise<void> {
  const accounts = screen.accounts ?? "local";
  const server = await startServer(screen);
  const tall = screen.tall === true && variant.viewport === WIDE;
  const context = await browser.newContext({
    viewport: tall ? TALL : variant.viewport,
    deviceScaleFactor: 1,
    locale: variant.locale,
    timezoneId: "UTC",
    colorScheme: variant.theme,
  });
  try {
    await context.clock.setFixedTime(FIXED_NOW);
    await context.addInitScript((theme: string) => localStorage.setItem("qd:theme", theme), variant.theme);
    if (screen.as !== undefined && accounts === "local") await readNotificationsOfChannel(server.origin, screen.as, screen.path);
    if (screen.inShell) await context.addInitScript({ path: FAKE_SHELL });
    if (screen.as !== undefined && !screen.inShell) await signIn(context, server.origin, screen.as, accounts);
    await screen.prepare?.(context.request, server.origin);
    const stub = screen.stub;
    if (stub !== undefined) {
      await context.route(
        (url) => url.pathname === `/api${stub.path}`,
        (route) =>
          route.request().method() === stub.method
            ? route.fulfill({ status: stub.status, contentType: "application/json", body: JSON.stringify(stub.body) })
            : route.fallback(),
      );
    }
    const page = await context.newPage();
    if (screen.as !== undefined && screen.inShell) {
      // A reload would lose the session the fake shell keeps, so the screen is where sign-in lands.
      await signInThroughPage(page, server.origin, screen.as);
      await page.waitForURL((url) => url.pathname === screen.path);
    } else {
      await page.goto(`${server.origin}${screen.path}`);
    }
    await screen.ready(page).first().waitFor({ timeout: 15_000 });
    if (screen.open !== undefined) {
      // What the person points at must have stopped moving first.
      await settledPicture(page, screen.name, []);
      await screen.open(page);
    }
    writeFileSync(join(dir, `${screen.name}-${variant.name}.png`), await settledPicture(page, screen.name, screen.mask?.(page) ?? []));
  } finally {
    await context.close();
    await server.close();
  }
}

function withDeadline<T>(work: Promise<T>, ms: number): Promise<T> {
  let timer: NodeJS.Timeout | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`not done within ${ms} ms`)), ms);
  });
  return Promise.race([work, late]).finally(() => clearTimeout(timer));
}

async function captureAll(dir: string, only: ReadonlySet<string> | null, jobs: number): Promise<number> {
  mkdirSync(dir, { recursive: true });
  const work = screens
    .filter((screen) => only === null || only.has(screen.name))
    .flatMap((screen) => [...VARIANTS, ...(screen.korean ? [KOREAN] : [])].map((variant) => ({ screen, variant })));
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: STEADY_RENDERING });
  const failures: string[] = [];
  let next = 0;
  const worker = async () => {
    while (next < work.length) {
      const item = work[next++]!;
      const label = `${item.screen.name}-${item.variant.name}`;
      try {
        // A second try for a picture that timed out on a busy machine.
        await withDeadline(capture(browser, item.screen, item.variant, dir), CAPTURE_DEADLINE_MS).catch(() =>
          withDeadline(capture(browser, item.screen, item.variant, dir), CAPTURE_DEADLINE_MS),
        );
        console.log(`shot ${label}`);
      } catch (error) {
        const failure = `${label}: ${error instanceof Error ? String(error.message.split("\n")[0]) : String(error)}`;
        failures.push(failure);
        console.error(`FAILED ${failure}`);
      }
    }
  };
  await Promise.all(Array.from({ length: jobs }, worker));
  await browser.close();
  writeFileSync(join(dir, "failures.txt"), failures.join("\n") + (failures.length > 0 ? "\n" : ""));
  console.log(`${work.length - failures.length} of ${work.length} pictures in ${dir}`);
  return failures.length === 0 ? 0 : 1;
}

function compareAll(before: string, after: string, diff: string): number {
  mkdirSync(diff, { recursive: true });
  const pictures = (dir: string) => new Set(readdirSync(dir).filter((name) => name.endsWith(".png")));
  const [was, is] = [pictures(before), pictures(after)];
  const lines: string[] = [];
  let changed = 0;
  for (const name of [...new Set([...was, ...is])].sort()) {
    if (!was.has(name) || !is.has(name)) {
      lines.push(`${name}: only ${was.has(name) ? "before" : "after"}`);
      changed++;
      continue;
    }
    const [a, b] = [readFileSync(join(before, name)), readFileSync(join(after, name))];
    if (a.equals(b)) continue;
    const difference = comparePixels(decodePng(a), decodePng(b));
    if (difference.differing === 0) continue;
    changed++;
    writeFileSync(join(diff, name), encodePng(difference.picture));
    const { x, y, width, height } = difference.box!;
    lines.push(`${name}: ${difference.differing} pixels differ, within ${width}x${height} at ${x},${y}`);
  }
  const summary = `${changed} of ${new Set([...was, ...is]).size} pictures differ\n${lines.join("\n")}\n`;
  writeFileSync(join(diff, "summary.txt"), summary);
  console.log(summary);
  return 0;
}

function option(args: readonly string[], name: string): string | undefined {
  const at = args.indexOf(name);
  return at < 0 ? undefined : args[at + 1];
}

async function run(args: readonly string[]): Promise<number> {
  const [command, ...rest] = args.filter((arg) => arg !== "--");
  if (command === "capture" && rest[0] !== undefined) {
    if (!existsSync(join(WEB_DIST, "index.html")) || !existsSync(DEVSERVER)) {
      console.error("build web/dist and devserver/dist first");
      return 2;
    }
    const only = option(rest, "--only");
    return captureAll(resolve(rest[0]), only === undefined ? null : new Set(only.split(",")), Number(option(rest, "--jobs") ?? 2));
  }
  if (command === "compare" && rest.length === 3) return compareAll(resolve(rest[0]!), resolve(rest[1]!), resolve(rest[2]!));
  console.error("usage: styleShots.ts capture DIR [--only NAME,...] [--jobs N] | compare BEFORE AFTER DIFF");
  return 2;
}

process.exitCode = await run(process.argv.slice(2));
