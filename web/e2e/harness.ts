import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdirSync } from "node:fs";
import { resolve } from "node:path";
import { chromium, type Browser, type Page } from "playwright-core";
import { forgetServer, recordPage, recordServer } from "./evidence.ts";

const WEB_DIR = resolve(__dirname, "..");
const DEVSERVER_MAIN = resolve(WEB_DIR, "../devserver/dist/main.js");
const WEB_DIST = resolve(WEB_DIR, "dist");
// A wait for the server to listen ends as soon as it does; the limit is for a loaded machine.
const START_TIMEOUT_MS = 60_000;

export type AccountFlag = "--device-login" | "--account-service";

export interface Devserver {
  readonly origin: string;
  /** A test control under "/__test/": its JSON reply, failing on a non-2xx status. */
  control<T = unknown>(method: string, path: string, body?: unknown): Promise<T>;
  close(): Promise<void>;
}

/** Starts the stand-in server on a free 127.0.0.1 port, serving the built page, with test controls. */
export function startDevserver(accountFlag?: AccountFlag): Promise<Devserver> {
  return startDevserverWith(accountFlag === undefined ? [] : [accountFlag]);
}

function listeningOrigin(child: ChildProcess): Promise<string> {
  return new Promise((resolvePromise, reject) => {
    let seen = "";
    const timer = setTimeout(() => {
      child.kill("SIGTERM");
      reject(new Error(`devserver did not start in time: ${seen}`));
    }, START_TIMEOUT_MS);
    const onData = (chunk: Buffer) => {
      seen += chunk.toString();
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(seen);
      if (match?.[1] === undefined) return;
      clearTimeout(timer);
      child.stdout?.off("data", onData);
      resolvePromise(match[1]);
    };
    child.stdout?.on("data", onData);
    child.stderr?.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`devserver exited with ${String(code)}: ${seen}`));
    });
  });
}

function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null) return Promise.resolve();
  return new Promise((resolvePromise) => {
    const force = setTimeout(() => child.kill("SIGKILL"), 5000);
    child.once("exit", () => {
      clearTimeout(force);
      resolvePromise();
    });
    child.kill("SIGTERM");
  });
}

/** Debian's Chromium, headless; never a downloaded browser. */
export function launchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: "/usr/bin/chromium", headless: true });
}

export interface PageOptions {
  /** Runs the page as inside the desktop shell, with the bridge of fakeShell.browser.js. */
  readonly inShell?: boolean;
  /** Browser storage entries present before the page loads. */
  readonly storage?: Readonly<Record<string, string>>;
}

/** A command the fake shell received. */
export interface FakeShellCall {
  command: string;
  args: Record<string, unknown>;
}

/** A fresh browser context (empty storage) with one page. */
export async function newPage(browser: Browser, options: PageOptions = {}): Promise<Page> {
  const context = await browser.newContext();
  if (options.inShell) await context.addInitScript({ path: resolve(__dirname, "fakeShell.browser.js") });
  if (options.storage !== undefined) {
    await context.addInitScript((entries: Record<string, string>) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, options.storage);
  }
  const page = await context.newPage();
  recordPage(page);
  return page;
}

export function shellCalls(page: Page): Promise<FakeShellCall[]> {
  return page.evaluate(() => (window as unknown as { __e2eShell: { calls: FakeShellCall[] } }).__e2eShell.calls);
}

export function emitShellEvent(page: Page, event: string, payload: unknown): Promise<void> {
  return page.evaluate(
    ([name, body]) => (window as unknown as { __e2eShell: { emit(event: string, payload: unknown): void } }).__e2eShell.emit(name, body),
    [event, payload] as const,
  );
}

export interface LoggedRequest {
  method: string;
  path: string;
  status: number;
  credential: string;
  body?: Record<string, unknown>;
}

export async function requestsTo(server: Devserver, method: string, path: string): Promise<LoggedRequest[]> {
  const { requests } = await server.control<{ requests: LoggedRequest[] }>("GET", "/requests");
  return requests.filter((request) => request.method === method && request.path === path);
}

/** Empties the server's request log, so that a test reads only the requests made since. */
export function clearRequests(server: Devserver): Promise<void> {
  return server.control("DELETE", "/requests");
}

/**
 * Waits until no CSS transition runs on the page, as before a screenshot of a new window size or
 * theme. Such a change starts its transitions with the next style update, so the wait begins a
 * frame later.
 */
export async function transitionsDone(page: Page): Promise<void> {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await page.waitForFunction(() => !document.getAnimations().some((animation) => animation instanceof CSSTransition));
}

/** Starts the stand-in server as `startDevserver` does, with any of its flags (e.g. "--registration-open"). */
export async function startDevserverWith(flags: readonly string[]): Promise<Devserver> {
  for (const [path, build] of [
    [DEVSERVER_MAIN, "cd devserver && npm run build"],
    [resolve(WEB_DIST, "index.html"), "cd web && npm run build"],
  ] as const) {
    if (!existsSync(path)) throw new Error(`${path} is missing: run ${build} first`);
  }
  const args = [DEVSERVER_MAIN, "--port", "0", "--static", WEB_DIST, "--test-controls", ...flags];
  const child = spawn(process.execPath, args, { stdio: ["ignore", "pipe", "pipe"] });
  const origin = await listeningOrigin(child);
  const server: Devserver = {
    origin,
    async control<T>(method: string, path: string, body?: unknown): Promise<T> {
      const init: RequestInit = { method };
      if (body !== undefined) {
        init.body = JSON.stringify(body);
        init.headers = { "content-type": "application/json" };
      }
      const response = await fetch(`${origin}/__test${path}`, init);
      const text = await response.text();
      if (!response.ok) throw new Error(`${method} /__test${path}: ${response.status} ${text}`);
      return (text === "" ? undefined : JSON.parse(text)) as T;
    },
    close: () => {
      forgetServer(server);
      return stopChild(child);
    },
  };
  recordServer(server);
  return server;
}

/**
 * Closes what a file's setup opened, in order. A setup that failed part-way leaves the later
 * handles unset, whatever their declared types say, and those are skipped.
 */
export async function closeOpened(...handles: readonly ({ close(): Promise<void> } | undefined)[]): Promise<void> {
  for (const handle of handles) await handle?.close();
}

export interface SourceServer {
  readonly origin: string;
  close(): Promise<void>;
}

/**
 * The page's development server on a free loopback port, forwarding "/api" to the stand-in
 * server. Its pages can import any source module, so a test can mount a component that no
 * route shows yet (the mount modules under e2e/mount/).
 */
export async function startSourceServer(apiOrigin: string): Promise<SourceServer> {
  const { createServer } = await import("vite");
  const server = await createServer({
    configFile: resolve(WEB_DIR, "vite.config.ts"),
    root: WEB_DIR,
    logLevel: "error",
    server: {
      host: "127.0.0.1",
      port: 0,
      strictPort: false,
      hmr: false,
      // The stand-in answers only its own host and origin; the forwarded request speaks as the page would there.
      proxy: {
        "/api": {
          target: apiOrigin,
          changeOrigin: true,
          configure: (proxy) => proxy.on("proxyReq", (request) => request.setHeader("origin", apiOrigin)),
        },
      },
    },
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (address === null || address === undefined || typeof address === "string") throw new Error("no dev server address");
  return { origin: `http://127.0.0.1:${address.port}`, close: () => server.close() };
}

/** Where a test keeps the screenshots a person looks at: build/screenshots/{area}/{name}.png. */
export function screenshotPath(area: string, name: string): string {
  const dir = resolve(WEB_DIR, "..", "build", "screenshots", area);
  mkdirSync(dir, { recursive: true });
  return resolve(dir, `${name}.png`);
}
