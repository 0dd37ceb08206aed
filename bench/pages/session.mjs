// The runner side of the page benchmarks (bench/README.md): the stand-in server with the bench
// exchange and the bench build of the web client, and the two engines that show that build:
// Debian's Chromium, headless, and the desktop window, the bench executable inside
// scripts/gui-session, signed in beforehand through the Secret Service and sized to the
// benchmark's viewport. Each session loads the page, the page runs the plan's scenario by itself
// and posts its figures to the server, and the session hands them to the benchmark.
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { createInterface } from "node:readline";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { describeCores, engineThreadsOfPinnedRun, loadAverage, parseCoreCounts, runOncePerCoreCount } from "./cores.mjs";
import { countingFontLookups, FONTCONFIG_COUNTER, fontLookupsIn, lookupsDirIn } from "./fontLookups.mjs";
import { endProcessTree, processTree, treeMemory } from "./processMemory.mjs";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const DEVSERVER_MAIN = join(ROOT, "devserver/dist/main.js");
const BENCH_WEB = join(ROOT, "web/dist-bench");
const BENCH_EXECUTABLE = join(ROOT, "build/bench/pages/tallowin_bench");
const WINDOW_SIZE_TOOL = join(ROOT, "build/bench/pages/tallowin_bench_window_size");
const GUI_SESSION = join(ROOT, "scripts/gui-session");
const WINDOW_TITLE = "Tallowin";
const KEYCHAIN_SERVICE = "app.tallowin.desktop";
const KEYCHAIN_SCHEMA = "app.tallowin.desktop.Session";
const PASSWORD = "demo-password";
export const SIGNED_IN = "ada@example.com";
// The page says something at least this often: a figure, its progress, or that it is done.
const QUIET_LIMIT_MS = 180_000;
const FIGURES_WAIT_MS = 25_000;
const EXIT_WAIT_MS = 15_000;
const LOG_LINES_KEPT = 30;

const ENGINE_CHOICES = { chromium: ["chromium"], desktop: ["desktop"], both: ["chromium", "desktop"] };

// Reads the options every page benchmark takes besides its own (`own`, as parseArgs takes them)
// and readies what the engines asked for need: unless told --no-build, it builds it (make
// bench-web, or bench-build for the desktop window); for the desktop window, it then runs the
// script again inside a throwaway desktop session. `--desktop-env NAME=VALUE` (again for more)
// starts the desktop window with that variable, for trying the engine's settings;
// `--desktop-executable PATH` starts another build of the bench executable, for trying a change;
// `--profile` asks the page benchmarks that can for where their long frames went; `--cores 2,all`
// runs the whole benchmark once for each count of cores, pinned to that many (cores.mjs).
export function prepareBenchmark(usage, own = {}) {
  let values;
  try {
    ({ values } = parseArgs({
      options: {
        engine: { type: "string", default: "both" },
        runs: { type: "string", default: "3" },
        "no-build": { type: "boolean", default: false },
        "desktop-env": { type: "string", multiple: true, default: [] },
        "desktop-executable": { type: "string", default: BENCH_EXECUTABLE },
        profile: { type: "boolean", default: false },
        cores: { type: "string", default: "all" },
        ...own,
      },
    }));
  } catch (error) {
    fail(`${error.message}\n${usage}`, 2);
  }
  const engines = Object.hasOwn(ENGINE_CHOICES, values.engine) ? ENGINE_CHOICES[values.engine] : undefined;
  const runs = Number(values.runs);
  const desktopEnv = values["desktop-env"].map((setting) => /^([A-Za-z_][A-Za-z0-9_]*)=(.*)$/s.exec(setting));
  const coreCounts = parseCoreCounts(values.cores);
  if (engines === undefined || !Number.isInteger(runs) || runs < 1 || desktopEnv.includes(null) || coreCounts === null) {
    fail(usage, 2);
  }
  if (!values["no-build"]) {
    const target = engines.includes("desktop") ? "bench-build" : "bench-web";
    const built = spawnSync("make", ["-C", ROOT, "--no-print-directory", target], { stdio: ["ignore", 2, 2] });
    if (built.status !== 0) fail(`make ${target} failed`);
  }
  runOncePerCoreCount(coreCounts, ["--no-build"]);
  if (engines.includes("desktop") && process.env.TALLOWIN_GUI_SESSION_DIR === undefined) {
    const args = [...process.argv.slice(1), "--no-build"];
    const inSession = spawnSync(GUI_SESSION, [process.execPath, ...args], { stdio: "inherit" });
    process.exit(inSession.status ?? 1);
  }
  const needed = [DEVSERVER_MAIN, join(BENCH_WEB, "index.html")];
  const executable = resolve(values["desktop-executable"]);
  if (engines.includes("desktop")) needed.push(executable, WINDOW_SIZE_TOOL, FONTCONFIG_COUNTER);
  for (const path of needed) {
    if (!existsSync(path)) fail(`not built: ${path} (make bench-build)`, 2);
  }
  const engineThreads = engineThreadsOfPinnedRun();
  const sized = Object.entries(engineThreads).map(([name, value]) => `${name}=${value}`);
  console.log(
    `on ${describeCores()}, load average ${loadAverage().toFixed(2)}` +
      (sized.length > 0 && engines.includes("desktop") ? `; the desktop's engine sized for them: ${sized.join(" ")}` : ""),
  );
  return {
    ...values,
    engines,
    runs,
    // What --desktop-env names wins over the sizes for the cores.
    desktopEnv: { ...engineThreads, ...Object.fromEntries(desktopEnv.map(([, name, value]) => [name, value])) },
    desktopExecutable: executable,
  };
}

function fail(message, status = 1) {
  console.error(message);
  process.exit(status);
}

function startServer(args) {
  const child = spawn(process.execPath, [DEVSERVER_MAIN, "--port", "0", "--bench", "--static", BENCH_WEB, ...args], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolveOrigin, reject) => {
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const origin = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(output)?.[1];
      if (origin) resolveOrigin({ origin, stop: () => child.kill("SIGTERM") });
    });
    child.once("exit", (code) => reject(new Error(`the stand-in server ended with ${code}`)));
  });
}

async function call(origin, method, path, { body, token } = {}) {
  const response = await fetch(`${origin}${path}`, {
    method,
    headers: {
      ...(body === undefined ? {} : { "content-type": "application/json" }),
      ...(token === undefined ? {} : { authorization: `Bearer ${token}` }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(FIGURES_WAIT_MS + 10_000),
  });
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}`);
  const text = await response.text();
  return text === "" ? undefined : JSON.parse(text);
}

// A REST client of the stand-in server, signed in with a session of its own.
async function signedIn(origin, email) {
  const { sessionToken: token } = await call(origin, "POST", "/api/auth/login", {
    body: { email, password: PASSWORD, session: "token" },
  });
  return {
    token,
    get: (path) => call(origin, "GET", path, { token }),
    post: (path, body) => call(origin, "POST", path, { body, token }),
    patch: (path, body) => call(origin, "PATCH", path, { body, token }),
  };
}

// Runs a tool to its end; fails with what it said on standard error unless it exits with 0.
function runTool(command, args, input = "") {
  return new Promise((resolveRun, reject) => {
    const child = spawn(command, args, { stdio: ["pipe", "ignore", "pipe"] });
    let said = "";
    child.stderr.setEncoding("utf8").on("data", (chunk) => (said += chunk));
    child.once("error", reject);
    child.once("close", (code) =>
      code === 0 ? resolveRun() : reject(new Error(`${command} ended with ${code}: ${said.trim()}`)),
    );
    child.stdin.end(input);
  });
}

// Whether a connection owns the Secret Service's name on the session's bus.
function secretServiceOwned() {
  const bus = ["call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus"];
  const args = [...bus, "--method", "org.freedesktop.DBus.NameHasOwner", "org.freedesktop.secrets"];
  return spawnSync("gdbus", args, { encoding: "utf8" }).stdout?.includes("true") ?? false;
}

// gnome-keyring on the session's bus, with Ada's session stored as the shell stores it, so the
// window starts signed in.
async function prepareDesktop(origin) {
  const keyring = spawn("gnome-keyring-daemon", ["--foreground", "--unlock", "--components=secrets"], {
    stdio: ["pipe", "ignore", "ignore"],
  });
  keyring.stdin.end("benchpassword");
  const deadline = Date.now() + 10_000;
  while (!secretServiceOwned()) {
    if (Date.now() > deadline) throw new Error("gnome-keyring did not start");
    await sleep(100);
  }
  const { token } = await signedIn(origin, SIGNED_IN);
  await runTool(
    "secret-tool",
    ["store", "--label=Tallowin session", "xdg:schema", KEYCHAIN_SCHEMA, "service", KEYCHAIN_SERVICE, "account", `session@${origin}`],
    token,
  );
  return { stop: () => keyring.kill("SIGTERM") };
}

// The figures a session's page posts, up to its "done"; `onFigure` sees each as it comes, its
// progress notes go to standard error, and `ended` rejects when the engine goes away first.
async function figuresOf(origin, engine, onFigure, ended) {
  const figures = [];
  let from = 0;
  let heard = Date.now();
  for (;;) {
    const read = call(origin, "GET", `/__bench/figures?from=${from}&waitMs=${FIGURES_WAIT_MS}`);
    const { figures: batch, next } = await Promise.race([read, ended]);
    from = next;
    if (batch.length === 0) {
      if (Date.now() - heard > QUIET_LIMIT_MS) throw new Error(`the page said nothing for ${QUIET_LIMIT_MS / 1000} s`);
      continue;
    }
    heard = Date.now();
    for (const figure of batch) {
      if (figure.kind === "error") throw new Error(`the page failed: ${figure.message}\n${figure.stack}`);
      if (figure.kind === "done") return figures;
      if (figure.kind === "progress") {
        console.error(`${engine}: ${figure.text}`);
        continue;
      }
      figures.push(figure);
      await onFigure(figure);
    }
  }
}

async function chromiumSession(browser, origin, plan, onFigure) {
  return { figures: await chromiumFigures(browser, origin, plan, onFigure), fontLookups: null, memoryMiB: null };
}

async function chromiumFigures(browser, origin, plan, onFigure) {
  const context = await browser.newContext({ viewport: plan.viewport });
  try {
    const login = await context.request.post(`${origin}/api/auth/login`, { data: { email: SIGNED_IN, password: PASSWORD } });
    if (!login.ok()) throw new Error(`the sign-in answered ${login.status()}`);
    const page = await context.newPage();
    const crashed = new Promise((_, reject) => page.once("crash", () => reject(new Error("the page crashed"))));
    await page.goto(`${origin}/`);
    return await figuresOf(origin, "chromium", onFigure, crashed);
  } finally {
    await context.close();
  }
}

// One start of the bench executable with fresh data and cache directories, as a first start
// after signing in, its window sized to the plan's viewport, with the font-lookup counter
// preloaded. `onLine` sees each line of its standard error (the shell's and the engine's).
async function desktopSession(origin, plan, onFigure, { executable, env: extraEnv, onLine }) {
  const home = mkdtempSync(join(tmpdir(), "tallowin-bench-"));
  const lookups = lookupsDirIn(join(home, "cache"));
  mkdirSync(lookups, { recursive: true });
  const log = [];
  const app = spawn(executable, [], {
    stdio: ["ignore", "ignore", "pipe"],
    env: countingFontLookups(
      {
        ...process.env,
        ...extraEnv,
        TALLOWIN_SERVER: origin,
        TALLOWIN_NO_OPEN: "1",
        TALLOWIN_NO_NOTIFY: "1",
        XDG_DATA_HOME: join(home, "data"),
        XDG_CACHE_HOME: join(home, "cache"),
      },
      lookups,
    ),
  });
  createInterface({ input: app.stderr }).on("line", (line) => {
    onLine(line, Date.now());
    log.push(line);
    log.splice(0, log.length - LOG_LINES_KEPT);
  });
  const exited = new Promise((resolveExit) => app.once("exit", resolveExit));
  const ended = exited.then(() => {
    throw new Error(`the desktop window ended (${app.exitCode ?? app.signalCode}):\n${log.join("\n")}`);
  });
  ended.catch(() => {});
  try {
    const { width, height } = plan.viewport;
    await Promise.race([runTool(WINDOW_SIZE_TOOL, [WINDOW_TITLE, String(width), String(height), "60"]), ended]);
    const figures = await figuresOf(origin, "desktop", onFigure, ended);
    // Read as the page has finished, before the window is closed.
    const { pssMiB } = treeMemory(app.pid);
    return { figures, fontLookups: fontLookupsIn(lookups), memoryMiB: pssMiB };
  } finally {
    // The engine's processes outlive the window a moment and may still write in its data
    // directory: the directory goes once every one of them has ended.
    await endProcessTree(app, processTree(app.pid), EXIT_WAIT_MS);
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

// The stand-in server (started with `serverArgs` besides the bench exchange and the bench build)
// and the engines asked for. `session(engine, plan, onFigure)` runs one session of the plan and
// answers its figures and, for the desktop window, its font lookups (`fontLookupsIn`);
// `signIn(email)` gives the runner a REST client of its own; a session also answers the load
// average at its start and end and, for the desktop window, the memory of its whole process tree
// when the page has finished (processMemory.mjs). The desktop window is
// `desktopExecutable` with `desktopEnv` added to its environment, and `onDesktopLine(line, atMs)`
// sees what it writes to standard error, with the wall-clock time it arrived.
export async function openBench({
  engines,
  serverArgs = [],
  desktopExecutable = BENCH_EXECUTABLE,
  desktopEnv = {},
  onDesktopLine = () => {},
}) {
  const server = await startServer(serverArgs);
  const opened = [server];
  try {
    const chromium = engines.includes("chromium")
      ? await createRequire(join(ROOT, "web/package.json"))("playwright-core").chromium.launch({
          executablePath: "/usr/bin/chromium",
          headless: true,
          // The page reads its script heap's size to the byte, so a drop between frames shows a collection.
          args: ["--enable-precise-memory-info"],
        })
      : null;
    if (chromium) opened.push({ stop: () => chromium.close() });
    if (engines.includes("desktop")) opened.push(await prepareDesktop(server.origin));
    return {
      signIn: (email) => signedIn(server.origin, email),
      async session(engine, plan, onFigure = async () => {}) {
        await call(server.origin, "PUT", "/__bench/plan", { body: plan });
        const loadAtStart = loadAverage();
        const result = await (engine === "chromium"
          ? chromiumSession(chromium, server.origin, plan, onFigure)
          : desktopSession(server.origin, plan, onFigure, {
              executable: desktopExecutable,
              env: desktopEnv,
              onLine: onDesktopLine,
            }));
        return { ...result, load: { start: loadAtStart, end: loadAverage() } };
      },
      close: () => closeAll(opened),
    };
  } catch (error) {
    await closeAll(opened);
    throw error;
  }
}

async function closeAll(opened) {
  for (const { stop } of opened.reverse()) await stop();
}
