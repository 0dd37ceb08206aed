// The page benchmarks' profiling mode (--profile): what filled each of the desktop window's
// frames over 50 ms. Three sources, each the engine's own or the system's:
//
// - the page's frame steps (recordFramePhases in page/frames.js): the time before the clock's
//   animation-frame callback (scroll handlers and earlier callbacks: script), up to a resize
//   observer (style and layout), up to a message posted then (the frame's paint on the main
//   thread), and from there to the next frame (tasks between frames, or waiting for the
//   compositor);
// - JavaScriptCore's own log of its collections (JSC_logGC), timed as each line arrives;
// - the time the web process's threads ran, sampled from /proc (schedstat, in nanoseconds)
//   every few milliseconds: the main thread, the painting workers, the collector's helpers,
//   the compositor and the rest.
import { readdirSync, readFileSync } from "node:fs";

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

// The JSC_logGC line of one collection's end: "... [GC<0x…>: END E 1234kb => 567kb, 3.456ms]"
// in its several forms; the duration is the last "…ms" on the line.
function collectionMs(line) {
  if (!/\[GC</.test(line) || !/ms\b/.test(line)) return null;
  const durations = [...line.matchAll(/(\d+(?:\.\d+)?)\s*ms\b/g)];
  return durations.length === 0 ? null : Number(durations.at(-1)[1]);
}

export function frameProfiler() {
  let collections = [];
  let samples = [];
  let timer = null;
  const overlap = (from, to, start, end) => Math.max(0, Math.min(to, end) - Math.max(from, start));
  // CPU per group between two wall-clock times, from the samples around them.
  const cpuBetween = (from, to) => {
    const before = samples.findLast((sample) => sample.at <= from) ?? samples[0];
    const after = samples.find((sample) => sample.at >= to) ?? samples.at(-1);
    if (before === undefined || after === undefined) return null;
    return Object.fromEntries(Object.keys(after.cpu).map((group) => [group, after.cpu[group] - before.cpu[group]]));
  };
  return {
    desktopEnv: { JSC_logGC: "1" },
    onDesktopLine(line, atMs) {
      const took = collectionMs(line);
      if (took !== null) collections.push({ start: atMs - took, end: atMs, ms: took, line });
    },
    begin() {
      collections = [];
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
    // Prints each frame over 50 ms of a desktop run whose page recorded its frames' steps.
    report({ phases, timeOrigin }) {
      clearInterval(timer);
      if (!phases) return;
      const long = [];
      for (let i = 1; i < phases.length; i += 1) {
        const [frame, next] = [phases[i - 1], phases[i]];
        const gap = next.start - frame.start;
        if (gap <= LONG_FRAME_MS || frame.layout === null || frame.painted === null) continue;
        const [from, to] = [timeOrigin + frame.start, timeOrigin + next.start];
        const steps = {
          script: frame.raf - frame.start,
          "style and layout": frame.layout - frame.raf,
          paint: frame.painted - frame.layout,
          "between frames": next.start - frame.painted,
        };
        const collected = collections.reduce((sum, gc) => sum + overlap(from, to, gc.start, gc.end), 0);
        const cpu = cpuBetween(from, to);
        // The step that took most, the collection counted out of the step it fell in.
        const filled = collected >= Math.max(...Object.values(steps)) / 2 ? "a collection" : Object.entries(steps).sort((a, b) => b[1] - a[1])[0][0];
        long.push({ at: frame.start, gap, steps, collected, cpu, filled });
      }
      const byCause = {};
      for (const frame of long) byCause[frame.filled] = (byCause[frame.filled] ?? 0) + 1;
      console.log(
        `desktop profile: ${long.length} frames over ${LONG_FRAME_MS} ms, ${collections.length} collections ` +
          `(${collections.reduce((sum, gc) => sum + gc.ms, 0).toFixed(0)} ms); by what filled them: ` +
          Object.entries(byCause)
            .map(([cause, n]) => `${cause} ${n}`)
            .join(", "),
      );
      for (const { at, gap, steps, collected, cpu, filled } of long) {
        const split = Object.entries(steps)
          .map(([step, took]) => `${step} ${took.toFixed(0)}`)
          .join(", ");
        const threads = cpu
          ? Object.entries(cpu)
              .filter(([, took]) => took >= 1)
              .map(([group, took]) => `${group} ${took.toFixed(0)}`)
              .join(", ")
          : "n/a";
        console.log(
          `  at ${at.toFixed(0)} ms: ${gap.toFixed(0)} ms, ${filled}: ${split}; collection ${collected.toFixed(0)}; CPU ms ${threads}`,
        );
      }
    },
  };
}
