// Start-up benchmark: the desktop application against Chromium in app mode showing the same web
// client, both signed in beforehand, started alternately. Run through bench/startup/run, which
// provides the display, the session bus and gnome-keyring.
//
//   node bench/startup/startup.mjs --tallowin PATH [--runs N] [--floor PATH] [--soak SECONDS] [--paint]
//
// For each start: the time from spawning the process to the page's first request with a session
// reaching the stand-in server (the server's own time stamp of that request), then, 5 s and 30 s
// later, the proportional set size summed over the process and all its descendants; for ours,
// its font lookups (a counter preloaded into its processes, ../pages/fontLookups.mjs). Each start's
// breakdown: for ours, the shell's own log lines as they arrive (set-up begins, the page's
// `shell_ready`), then the page's first request of any kind at the server (the preflight).
// With --floor, a third start each round: the engine's floor (floor.cpp), an empty page of the
// application's scheme in the same engine whose only script makes the same first request.
// With --soak, one more start of ours and of Chromium each, signed in for that many seconds
// while another member posts a message every second in the channel on screen.
// With --paint (the bench build of the client, web/dist-bench, and the bench executable given as
// --tallowin; no floor), each start's time from spawning to the first frame that the page paints
// with its conversation's newest messages, as the page's script reports it.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { cpSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { countingFontLookups, describeFontLookups, fontLookupsIn, lookupsDirIn } from "../pages/fontLookups.mjs";
import { describeCores, engineThreadsOfPinnedRun, loadAverage } from "../pages/cores.mjs";
import { endProcessTree, processTree, treeMemory } from "../pages/processMemory.mjs";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const CHROMIUM = "/usr/bin/chromium";
const EMAIL = "ada@example.com";
const POSTER_EMAIL = "ben@example.com";
const BUSY_CHANNEL = "c_general";
const POST_EVERY_MS = 1000;
const PASSWORD = "demo-password";
const KEYCHAIN_SERVICE = "app.tallowin.desktop";
const KEYCHAIN_SCHEMA = "app.tallowin.desktop.Session";
// Memory is read this long after the first request with a session, for each of the targets.
const MEMORY_AFTER_MS = [5000, 30_000];
const FIRST_REQUEST_TIMEOUT_MS = 60_000;
const POLL_MS = 25;
const EXIT_TIMEOUT_MS = 15_000;
// The targets: never behind Chromium, at most this much slower than the engine's floor, and at
// most this share of Chromium's memory at each reading and after a soak.
const TARGET_TIME_RATIO = 1.0;
const TARGET_TIME_OVER_FLOOR_RATIO = 1.15;
const TARGET_MEMORY_RATIO = 0.6;

const { values: options } = parseArgs({
  options: {
    tallowin: { type: "string" },
    runs: { type: "string", default: "5" },
    floor: { type: "string" },
    soak: { type: "string", default: "0" },
    paint: { type: "boolean", default: false },
  },
});
const runs = Number(options.runs);
const soakSeconds = Number(options.soak);
if (
  options.tallowin === undefined ||
  !Number.isInteger(runs) ||
  runs < 1 ||
  runs > 50 ||
  !Number.isInteger(soakSeconds) ||
  soakSeconds < 0 ||
  (options.paint && options.floor !== undefined)
) {
  console.error(
    "usage: node bench/startup/startup.mjs --tallowin PATH [--runs 1-50] [--floor PATH] [--soak SECONDS] [--paint, without --floor]",
  );
  process.exit(2);
}
const scratch = mkdtempSync(join(tmpdir(), "tallowin-startup-"));

// The stand-in server with the built web client, on a free loopback port.
async function startServer() {
  const child = spawn(
    process.execPath,
    [
      join(ROOT, "devserver/dist/main.js"),
      "--port",
      "0",
      "--test-controls",
      ...(options.paint ? ["--bench", "--static", join(ROOT, "web/dist-bench")] : ["--static", join(ROOT, "web/dist")]),
    ],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  const origin = await new Promise((resolveOrigin, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error("the stand-in server did not start within 30 s")), 30_000);
    child.stdout.on("data", (chunk) => {
      seen += chunk.toString();
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolveOrigin(match[1]);
      }
    });
    child.once("exit", () => reject(new Error("the stand-in server ended early")));
  });
  return { child, origin };
}

async function serverCall(origin, method, path, body, token) {
  const response = await fetch(`${origin}${path}`, {
    method,
    headers: {
      ...(body === undefined ? {} : { "content-type": "application/json" }),
      ...(token === undefined ? {} : { authorization: `Bearer ${token}` }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(10_000),
  });
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}`);
  const text = await response.text();
  return text === "" ? undefined : JSON.parse(text);
}

function run(command, args, input) {
  return new Promise((resolveRun, reject) => {
    const child = spawn(command, args, { stdio: ["pipe", "ignore", "inherit"] });
    child.once("error", reject);
    child.once("exit", (code) => (code === 0 ? resolveRun() : reject(new Error(`${command} ended with ${code}`))));
    child.stdin.end(input);
  });
}

async function tokenSignIn(origin, email) {
  const reply = await serverCall(origin, "POST", "/api/auth/login", { email, password: PASSWORD, session: "token" });
  return reply.sessionToken;
}

// Ours: the session in the keychain, as a sign-in in an earlier run leaves it. Its token also
// signs in the floor's page.
async function signInTallowin(origin) {
  const token = await tokenSignIn(origin, EMAIL);
  await run(
    "secret-tool",
    ["store", "--label=Tallowin session", "xdg:schema", KEYCHAIN_SCHEMA, "service", KEYCHAIN_SERVICE, "account", `session@${origin}`],
    token,
  );
  return token;
}

function chromiumArgs(profile) {
  // Chromium refuses to run as root with its sandbox; WebKit keeps its own sandbox either way.
  const sandbox = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  return [`--user-data-dir=${profile}`, "--no-first-run", "--no-default-browser-check", "--password-store=basic", ...sandbox];
}

// Chromium: a profile signed in once through the page (the session cookie the web client uses in
// a browser), closed cleanly so the cookie is on disk. Each start gets a fresh copy of it.
async function prepareChromiumProfile(origin) {
  const { chromium } = createRequire(join(ROOT, "web/package.json"))("playwright-core");
  const profile = join(scratch, "chromium-profile");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: false,
    args: chromiumArgs(profile).slice(1),
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${origin}/`);
    const status = await page.evaluate(
      async ({ email, password }) =>
        (
          await fetch("/api/auth/login", {
            method: "POST",
            headers: { "content-type": "application/json" },
            body: JSON.stringify({ email, password }),
          })
        ).status,
      { email: EMAIL, password: PASSWORD },
    );
    if (status !== 200) throw new Error(`the sign-in in Chromium answered ${status}`);
  } finally {
    await context.close();
  }
  return profile;
}

async function firstAuthenticatedRequest(origin, child, deadline) {
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`the process ended with ${child.exitCode} before signing in`);
    const { requests } = await serverCall(origin, "GET", "/__test/requests");
    const hit = requests.find((r) => r.credential !== "none" && r.status >= 200 && r.status < 300);
    if (hit) return { hit, first: requests[0] };
    await sleep(POLL_MS);
  }
  throw new Error("no request with a session within 60 s");
}

// The shell's log lines that mark a step of its start-up, by the text they begin with.
const SHELL_STEPS = [
  ["setup", "[tallowin] starting;"],
  ["ready", "[tallowin] ready ms="],
];

// Notes when each of the shell's step lines arrives, in ms since `startedAt`.
function watchSteps(stream, startedAt) {
  const steps = {};
  createInterface({ input: stream }).on("line", (line) => {
    const at = Date.now() - startedAt;
    for (const [step, prefix] of SHELL_STEPS) {
      if (steps[step] === undefined && line.startsWith(prefix)) steps[step] = at;
    }
  });
  return steps;
}

// Where the bench exchange's figures stand now: what a start posts comes after it.
async function figureMark(origin) {
  return (await serverCall(origin, "GET", "/__bench/figures?from=0&waitMs=0")).next;
}

// The start's paint from the page's report after `mark`, in ms since `startedAt`.
async function startupPaintMs(origin, mark, startedAt) {
  let from = mark;
  const deadline = Date.now() + FIRST_REQUEST_TIMEOUT_MS;
  while (Date.now() < deadline) {
    const { figures, next } = await serverCall(origin, "GET", `/__bench/figures?from=${from}&waitMs=1000`);
    from = next;
    const failed = figures.find((figure) => figure.kind === "error");
    if (failed) throw new Error(`the page failed: ${failed.message}`);
    const paint = figures.find((figure) => figure.kind === "startup-paint");
    if (paint) return Math.round(paint.timeOrigin + paint.paintedAt - startedAt);
  }
  throw new Error("the page reported no paint within 60 s");
}

// Another member posting in the channel on screen every second until `signal` aborts.
async function postEverySecond(origin, token, signal) {
  for (let n = 1; !signal.aborted; n++) {
    await serverCall(origin, "POST", `/api/conversations/${BUSY_CHANNEL}/messages`, { bodyMd: `busy message ${n}` }, token);
    await sleep(POST_EVERY_MS, undefined, { signal }).catch(() => {});
  }
}

async function measure(origin, name, command, args, env, holdMs = MEMORY_AFTER_MS, whileHeld = async () => {}) {
  await serverCall(origin, "DELETE", "/__test/requests");
  const mark = options.paint ? await figureMark(origin) : null;
  const startedAt = Date.now();
  const child = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"], env });
  const steps = watchSteps(child.stderr, startedAt);
  let tree = [child.pid];
  try {
    const { hit, first } = await firstAuthenticatedRequest(origin, child, startedAt + FIRST_REQUEST_TIMEOUT_MS);
    const firstRequestMs = Date.parse(hit.at) - startedAt;
    steps.request = Date.parse(first.at) - startedAt;
    steps.requestMethod = first.method;
    const held = new AbortController();
    const work = whileHeld(held.signal);
    const memory = [];
    for (const after of holdMs) {
      await sleep(Math.max(0, Date.parse(hit.at) + after - Date.now()));
      memory.push(treeMemory(child.pid));
    }
    held.abort();
    await work;
    tree = memory.at(-1).tree;
    if (options.paint) steps.paint = await startupPaintMs(origin, mark, startedAt);
    const { byProcess } = memory.at(-1);
    return { name, firstRequestMs, pssMiB: memory.map((m) => m.pssMiB), byProcess, steps, request: `${hit.method} ${hit.path}` };
  } finally {
    await endProcessTree(child, [...new Set([...tree, ...processTree(child.pid)])], EXIT_TIMEOUT_MS);
  }
}

// Ours keeps one data and cache directory over all its starts, as a person's restarts do, and
// counts its font lookups (fontLookupsOf reads them after the start).
const TALLOWIN_HOME = join(scratch, "tallowin");
const TALLOWIN_LOOKUPS = lookupsDirIn(join(TALLOWIN_HOME, "cache"));

function tallowinStart(origin) {
  rmSync(TALLOWIN_LOOKUPS, { recursive: true, force: true });
  mkdirSync(TALLOWIN_LOOKUPS, { recursive: true });
  const env = countingFontLookups(
    {
      ...engineThreadsOfPinnedRun(),
      ...process.env,
      TALLOWIN_SERVER: origin,
      XDG_DATA_HOME: join(TALLOWIN_HOME, "data"),
      XDG_CACHE_HOME: join(TALLOWIN_HOME, "cache"),
    },
    TALLOWIN_LOOKUPS,
  );
  return ["tallowin", resolve(options.tallowin), [], env];
}

function floorStart(origin, token) {
  return ["floor", resolve(options.floor), [origin, token], { ...engineThreadsOfPinnedRun(), ...process.env }];
}

function chromiumStart(origin, template, index) {
  const profile = join(scratch, `chromium-${index}`);
  cpSync(template, profile, { recursive: true });
  return ["chromium", CHROMIUM, [...chromiumArgs(profile), `--app=${origin}/`], process.env];
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// "setup 380, ready 1150, first request 1210 (OPTIONS), paint 1480": the steps present, in ms
// since spawning.
const STEPS = ["setup", "ready", "request", "paint"];

function breakdown(steps) {
  return STEPS.filter((step) => steps[step] !== undefined)
    .map((step) => (step === "request" ? `first request ${steps[step]}${steps.requestMethod ? ` (${steps.requestMethod})` : ""}` : `${step} ${steps[step]}`))
    .join(", ");
}

function verdict(value, target, digits = 2) {
  return `${value.toFixed(digits)} (target ≤ ${target}: ${value <= target ? "met" : "not met"})`;
}

const server = await startServer();
try {
  const token = await signInTallowin(server.origin);
  const template = await prepareChromiumProfile(server.origin);
  if (options.paint) await serverCall(server.origin, "PUT", "/__bench/plan", { scenario: "startup-paint", firstLoad: true });
  // One start that is not counted, so ours too starts with what a first run leaves behind.
  await measure(server.origin, ...tallowinStart(server.origin));
  const results = [];
  console.log(`on ${describeCores()}, load average ${loadAverage().toFixed(2)}`);
  console.log("run\tapplication\tfirst request with a session\tPSS 5 s, 30 s later\tprocesses\tsteps (ms)");
  for (let i = 0; i < runs; i++) {
    const order = i % 2 === 0 ? ["tallowin", "chromium"] : ["chromium", "tallowin"];
    if (options.floor !== undefined) order.splice(i % 3, 0, "floor");
    for (const which of order) {
      const [name, command, args, env] =
        which === "tallowin"
          ? tallowinStart(server.origin)
          : which === "floor"
            ? floorStart(server.origin, token)
            : chromiumStart(server.origin, template, i);
      const result = await measure(server.origin, name, command, args, env);
      if (which === "tallowin") result.fontLookups = fontLookupsIn(TALLOWIN_LOOKUPS);
      results.push(result);
      console.log(
        `${i + 1}\t${name}\t${result.firstRequestMs} ms (${result.request})\t${result.pssMiB.map((m) => m.toFixed(1)).join(", ")} MiB\t` +
          `${result.byProcess.length}\t${breakdown(result.steps)}` +
          (result.fontLookups ? `\tfonts ${describeFontLookups(result.fontLookups)}` : ""),
      );
    }
  }
  console.log(`load average at the end ${loadAverage().toFixed(2)}`);
  const of = (name, pick) => median(results.filter((r) => r.name === name).map(pick));
  const timeOf = (name) => of(name, (r) => r.firstRequestMs);
  const memoryAt = (name) => MEMORY_AFTER_MS.map((_, at) => of(name, (r) => r.pssMiB[at]));
  const mib = (values) => values.map((value) => `${value.toFixed(1)} MiB`).join(", ");
  const ours = { time: timeOf("tallowin"), memory: memoryAt("tallowin") };
  const theirs = { time: timeOf("chromium"), memory: memoryAt("chromium") };
  for (const name of ["tallowin", "chromium", ...(options.floor === undefined ? [] : ["floor"])]) {
    const last = results.filter((r) => r.name === name).at(-1);
    const parts = last.byProcess.map(({ command, pssKiB: kib }) => `${command} ${(kib / 1024).toFixed(1)}`);
    console.log(`last ${name} start, PSS by process (MiB): ${parts.join(", ")}`);
  }
  const stepMedians = (name) =>
    Object.fromEntries(
      STEPS.flatMap((step) => {
        const values = results.filter((r) => r.name === name && r.steps[step] !== undefined).map((r) => r.steps[step]);
        return values.length === 0 ? [] : [[step, median(values)]];
      }),
    );
  const lookups = results.filter((r) => r.fontLookups).map((r) => r.fontLookups);
  console.log(`median tallowin: ${ours.time} ms, ${mib(ours.memory)}; steps ${breakdown(stepMedians("tallowin"))}`);
  console.log(`median chromium: ${theirs.time} ms, ${mib(theirs.memory)}; steps ${breakdown(stepMedians("chromium"))}`);
  console.log(
    `median tallowin font lookups: ${median(lookups.map((l) => l.count))}, ${median(lookups.map((l) => l.ms)).toFixed(1)} ms`,
  );
  console.log(`time ratio (tallowin / chromium): ${verdict(ours.time / theirs.time, TARGET_TIME_RATIO)}`);
  MEMORY_AFTER_MS.forEach((after, at) =>
    console.log(`memory ratio ${after / 1000} s after (tallowin / chromium): ${verdict(ours.memory[at] / theirs.memory[at], TARGET_MEMORY_RATIO)}`),
  );
  if (options.paint) {
    const paint = (name) => median(results.filter((r) => r.name === name).map((r) => r.steps.paint));
    const [oursPaint, theirsPaint] = [paint("tallowin"), paint("chromium")];
    console.log(
      `spawn to the newest messages painted: tallowin ${oursPaint} ms, chromium ${theirsPaint} ms (target: the desktop ahead: ${oursPaint < theirsPaint ? "met" : "not met"})`,
    );
  }
  if (options.floor !== undefined) {
    const floor = { time: timeOf("floor"), memory: memoryAt("floor") };
    console.log(`median floor: ${floor.time} ms, ${mib(floor.memory)}`);
    console.log(`time over the floor (tallowin / floor): ${verdict(ours.time / floor.time, TARGET_TIME_OVER_FLOOR_RATIO)}`);
    console.log(`memory over the floor: ${ours.memory.map((m, at) => `${(m - floor.memory[at]).toFixed(1)} MiB`).join(", ")}`);
    console.log(
      `floor ratios (floor / chromium): time ${(floor.time / theirs.time).toFixed(2)}, memory ${floor.memory.map((m, at) => (m / theirs.memory[at]).toFixed(2)).join(", ")}`,
    );
  }
  if (soakSeconds > 0) {
    const poster = await tokenSignIn(server.origin, POSTER_EMAIL);
    const soaked = {};
    for (const [name, command, args, env] of [tallowinStart(server.origin), chromiumStart(server.origin, template, "soak")]) {
      const result = await measure(server.origin, name, command, args, env, [soakSeconds * 1000], (signal) =>
        postEverySecond(server.origin, poster, signal),
      );
      [soaked[name]] = result.pssMiB;
      const parts = result.byProcess.map(({ command: c, pssKiB: kib }) => `${c} ${(kib / 1024).toFixed(1)}`);
      console.log(`soak ${soakSeconds} s, ${name}: ${soaked[name].toFixed(1)} MiB (${parts.join(", ")})`);
    }
    console.log(`soak memory ratio (tallowin / chromium): ${verdict(soaked.tallowin / soaked.chromium, TARGET_MEMORY_RATIO)}`);
  }
} finally {
  server.child.kill("SIGTERM");
  rmSync(scratch, { recursive: true, force: true });
}
