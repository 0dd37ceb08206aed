// The page benchmarks' profiling mode (--profile): besides what every run says of its long frames
// (longFrames.mjs), the time the desktop window's web process threads ran in each frame over
// 50 ms, sampled from /proc (schedstat, in nanoseconds) every few milliseconds: the main thread,
// the painting workers, the collector's helpers, the compositor and the rest. The sampling
// itself takes a core's share of time, so its frames are not those of a plain run.
import { readdirSync, readFileSync } from "node:fs";
import { describeLongFrame } from "./longFrames.mjs";

const LONG_FRAME_MS = 50;
const SAMPLE_EVERY_MS = 5;
// The web processes are looked for again this often: a session starts its own.
const FIND_PROCESSES_EVERY_MS = 250;

// A thread of the web process by its name, into the groups a long frame is told by.
function threadGroup(name, isMain) {
  if (isMain) return "main";
  if (/^SkiaCPUWorker|^SkiaGPUWorker/.test(name)) return "painting";
  if (/^Heap Helper|^JSC Heap|Collector/i.test(name)) return "collector";
  if (/Compositing|Composit/i.test(name)) return "compositor";
  return "other";
}

function webProcesses() {
  const pids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/comm`, "utf8").trim() === "WebKitWebProces") pids.push(Number(entry));
    } catch {
      // The process ended while the table was read.
    }
  }
  return pids;
}

// Thread names by "pid/tid": a thread keeps its name, and reading it every sample would cost
// more than the sample.
const threadNames = new Map();

function threadName(pid, tid) {
  const key = `${pid}/${tid}`;
  if (!threadNames.has(key)) threadNames.set(key, readFileSync(`/proc/${pid}/task/${tid}/comm`, "utf8").trim());
  return threadNames.get(key);
}

// Milliseconds each thread group of the web processes `pids` has run, now.
function cpuByGroup(pids) {
  const groups = { main: 0, painting: 0, collector: 0, compositor: 0, other: 0 };
  for (const pid of pids) {
    let tids = [];
    try {
      tids = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tids) {
      try {
        const name = threadName(pid, tid);
        const ranNs = Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, "utf8").split(" ")[0]);
        groups[threadGroup(name, Number(tid) === pid)] += ranNs / 1e6;
      } catch {
        // The thread ended.
      }
    }
  }
  return groups;
}

export function frameProfiler() {
  let samples = [];
  let timer = null;
  // CPU per group between two wall-clock times, from the samples around them.
  const cpuBetween = (from, to) => {
    const before = samples.findLast((sample) => sample.at <= from) ?? samples[0];
    const after = samples.find((sample) => sample.at >= to) ?? samples.at(-1);
    if (before === undefined || after === undefined) return null;
    return Object.fromEntries(Object.keys(after.cpu).map((group) => [group, after.cpu[group] - before.cpu[group]]));
  };
  return {
    begin() {
      samples = [];
      clearInterval(timer);
      let pids = [];
      let foundAt = 0;
      timer = setInterval(() => {
        const at = Date.now();
        if (at - foundAt > FIND_PROCESSES_EVERY_MS) [pids, foundAt] = [webProcesses(), at];
        samples.push({ at, cpu: cpuByGroup(pids) });
      }, SAMPLE_EVERY_MS);
    },
    // Prints the threads' time in each frame over 50 ms of a desktop run (`long`, from
    // longFrames with its collections), the page's clock starting at `timeOrigin`.
    report(long, timeOrigin) {
      clearInterval(timer);
      const over = long.filter((frame) => frame.ms > LONG_FRAME_MS);
      console.log(`desktop profile: ${over.length} frames over ${LONG_FRAME_MS} ms`);
      for (const frame of over) {
        const cpu = cpuBetween(timeOrigin + frame.at, timeOrigin + frame.at + frame.ms);
        const threads = cpu
          ? Object.entries(cpu)
              .filter(([, took]) => took >= 1)
              .map(([group, took]) => `${group} ${took.toFixed(0)}`)
              .join(", ")
          : "n/a";
        console.log(`  ${describeLongFrame(frame)}; CPU ms ${threads}`);
      }
    },
  };
}
