// Running a benchmark on fewer of the machine's cores (--cores): the whole process tree of one
// run, the stand-in server, both engines and the desktop's session (Xvfb, the bus, the keyring)
// included, pinned to the same CPUs with taskset, as a machine with only that many cores would
// run them. The pinning is inherited: every process the run starts stays on those CPUs.
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { loadavg } from "node:os";
import { fileURLToPath } from "node:url";

// Set in a pinned run to the CPUs it is pinned to, so it does not pin itself again.
export const PINNED_ENV = "TALLOWIN_BENCH_CPUS";

// "0-3,6" as [0, 1, 2, 3, 6].
function cpuList(text) {
  return text.split(",").flatMap((part) => {
    const [from, to = from] = part.split("-").map(Number);
    return Array.from({ length: to - from + 1 }, (_, i) => from + i);
  });
}

// The CPUs this process may run on.
export function allowedCpus() {
  const line = /^Cpus_allowed_list:\s*(\S+)$/m.exec(readFileSync("/proc/self/status", "utf8"));
  return line ? cpuList(line[1]) : [];
}

// "2,all" as [2, "all"]; null when a count is not a whole number from 1 to the CPUs there are.
export function parseCoreCounts(text) {
  const available = allowedCpus().length;
  const counts = text.split(",").map((part) => (part === "all" ? "all" : Number(part)));
  const valid = (count) => count === "all" || (Number.isInteger(count) && count >= 1 && count <= available);
  return counts.length > 0 && counts.every(valid) ? counts : null;
}

// The CPUs a run on `count` cores is pinned to: the first ones this process may use.
export function cpusFor(count) {
  const cpus = allowedCpus();
  return count === "all" ? cpus : cpus.slice(0, count);
}

// Chromium sizes its thread pools by the CPUs it may run on; WebKit by the CPUs the machine has
// online, so pinned it would still start the helpers of a machine with all of them. For the desktop
// window of a pinned run: the environment that sizes JavaScriptCore's collector and compilers,
// WebKit's painting threads and the software rasteriser's as on a machine with only those cores
// (each engine's own count for N cores, from its options' defaults); nothing on all cores.
export function engineThreadsOfPinnedRun() {
  const pinned = process.env[PINNED_ENV];
  const online = Number(spawnSync("getconf", ["_NPROCESSORS_ONLN"], { encoding: "utf8" }).stdout);
  const cores = pinned === undefined ? online : cpuList(pinned).length;
  if (!(cores < online)) return {};
  return {
    JSC_numberOfGCMarkers: String(Math.min(cores, 8)),
    JSC_numberOfDFGCompilerThreads: String(Math.max(Math.min(cores, 3), 2) - 1),
    JSC_numberOfFTLCompilerThreads: String(Math.max(cores, 2) - 1),
    WEBKIT_SKIA_CPU_PAINTING_THREADS: String(Math.max(1, Math.floor(cores / 2))),
    LP_NUM_THREADS: String(cores),
  };
}

// The 1-minute load average, the figure a run is judged quiet by.
export const loadAverage = () => loadavg()[0];

// Where a run stands: "2 cores (CPUs 0,1)", or all of them when it is not pinned.
export function describeCores() {
  const pinned = process.env[PINNED_ENV];
  const cpus = pinned === undefined ? allowedCpus() : cpuList(pinned);
  return `${cpus.length} cores (CPUs ${cpus.join(",")})`;
}

// With `counts` other than all cores alone, runs this script again once per count, one after the
// other, each pinned with everything it starts to that many CPUs, and ends with the worst exit
// status; a pinned run, or a run on all cores only, returns to go on as it is.
export function runOncePerCoreCount(counts, extraArgs) {
  if (process.env[PINNED_ENV] !== undefined || (counts.length === 1 && counts[0] === "all")) return;
  let status = 0;
  for (const count of counts) {
    const cpus = cpusFor(count).join(",");
    const run = spawnSync("taskset", ["--cpu-list", cpus, process.execPath, ...process.argv.slice(1), ...extraArgs], {
      stdio: "inherit",
      env: { ...process.env, [PINNED_ENV]: cpus },
    });
    if (run.error) throw run.error;
    status ||= run.status ?? 1;
  }
  process.exit(status);
}

// For the start-up benchmark's shell script: `node cores.mjs 2,all` prints, one line for each
// count, the CPUs its run is pinned to, and fails on a count there is no such number of CPUs for.
if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const counts = parseCoreCounts(process.argv[2] ?? "");
  if (counts === null) {
    console.error(`usage: node cores.mjs 2,all (counts from 1 to ${allowedCpus().length}, or all)`);
    process.exit(2);
  }
  for (const count of counts) console.log(cpusFor(count).join(","));
}
