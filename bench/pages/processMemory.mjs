// A process with everything it started: the tree of them, its ending, and the memory it holds,
// the proportional set size (Pss of /proc/PID/smaps_rollup, which counts a page shared by several
// processes once across them) summed over the process and every descendant.
import { readdirSync, readFileSync } from "node:fs";
import { setTimeout as sleep } from "node:timers/promises";

// [pid, parent pid] of every process now.
function processTable() {
  const table = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // The command name, in parentheses, may hold spaces: the fields after its last ")".
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      table.push([Number(entry), parent]);
    } catch {
      // The process ended while the table was read.
    }
  }
  return table;
}

// `rootPid` and every process below it, parents before children.
export function processTree(rootPid) {
  const children = new Map();
  for (const [pid, parent] of processTable()) {
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const tree = [rootPid];
  for (let i = 0; i < tree.length; i++) tree.push(...(children.get(tree[i]) ?? []));
  return tree;
}

// Whether `pid` is a process still running: one that ended and waits to be reaped is not.
function isRunning(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat[stat.lastIndexOf(")") + 2] !== "Z";
  } catch {
    return false;
  }
}

// Up to `waitMs` for every process of `pids` to end.
async function endOf(pids, waitMs) {
  const deadline = Date.now() + waitMs;
  while (pids.some(isRunning) && Date.now() < deadline) await sleep(50);
}

// Ends `child` and every process of `tree` (taken while it ran: its descendants outlive it a
// moment): SIGTERM to the child, up to `waitMs` for all of them to end, SIGKILL to those left,
// and up to `waitMs` more for those.
export async function endProcessTree(child, tree, waitMs) {
  if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
  await endOf(tree, waitMs);
  for (const pid of tree.filter(isRunning)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // It ended meanwhile.
    }
  }
  await endOf(tree, waitMs);
}

export function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
}

export function pssKiB(pid) {
  try {
    const match = /^Pss:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

// The proportional set size of the tree of `rootPid` now, in MiB, and by process.
export function treeMemory(rootPid) {
  const tree = processTree(rootPid);
  const byProcess = tree.map((pid) => ({ command: commandName(pid), pssKiB: pssKiB(pid) }));
  return { tree, byProcess, pssMiB: byProcess.reduce((sum, { pssKiB: kib }) => sum + kib, 0) / 1024 };
}
