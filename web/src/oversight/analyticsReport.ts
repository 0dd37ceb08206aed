import type { ServerRecord } from "../live/events.ts";
import type { AgentEntry, SeriesDay } from "./analyticsRules.ts";

/** The reply of GET "/analytics?days=<n>", with missing figures read as 0. */
export interface AnalyticsReport {
  totals: {
    tasksCompleted: number;
    tasksCompletedByHumans: number;
    actionsApplied: number;
    runs: number;
    failedRuns: number;
    openTasks: number;
    costUsdMonth: number;
    costUsdRange: number;
  };
  series: SeriesDay[];
  agents: AgentEntry[];
  topErrors: { reason: string; count: number; agents: string[] }[];
  recentCompletions: { taskId: string; title: string; byHandle: string; byKind: string; ts: string }[];
}

const num = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const text = (value: unknown): string => (typeof value === "string" ? value : "");
const obj = (value: unknown): ServerRecord =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as ServerRecord) : {};
const list = (value: unknown): ServerRecord[] => (Array.isArray(value) ? value.map(obj) : []);
const counts = (value: unknown): Record<string, number> =>
  Object.fromEntries(Object.entries(obj(value)).map(([key, count]) => [key, num(count)]));

function agentEntry(record: ServerRecord): AgentEntry {
  const open = obj(record["tasksOpen"]);
  const runs = obj(record["runs"]);
  const budget = record["budgetUsdMonth"];
  const lastActive = record["lastActiveAt"];
  return {
    id: text(record["id"]),
    name: text(record["name"]),
    handle: text(record["handle"]),
    status: text(record["status"]),
    tasksCompleted: num(record["tasksCompleted"]),
    tasksOpen: { backlog: num(open["backlog"]), in_progress: num(open["in_progress"]), review: num(open["review"]) },
    runs: { total: num(runs["total"]), failed: num(runs["failed"]), byTrigger: counts(runs["byTrigger"]) },
    actionsApplied: num(record["actionsApplied"]),
    messages: num(record["messages"]),
    taskComments: num(record["taskComments"]),
    approvalsPending: num(record["approvalsPending"]),
    costUsdMonth: num(record["costUsdMonth"]),
    budgetUsdMonth: typeof budget === "number" && Number.isFinite(budget) ? budget : null,
    pauseReason: text(record["pauseReason"]),
    lastActiveAt: typeof lastActive === "string" ? lastActive : null,
    skippedRuns: num(record["skippedRuns"]),
    runsWithErrors: num(record["runsWithErrors"]),
    avgRunSec: num(record["avgRunSec"]),
  };
}

export function analyticsReportOf(reply: ServerRecord | undefined): AnalyticsReport | null {
  if (reply === undefined) return null;
  const totals = obj(reply["totals"]);
  return {
    totals: {
      tasksCompleted: num(totals["tasksCompleted"]),
      tasksCompletedByHumans: num(totals["tasksCompletedByHumans"]),
      actionsApplied: num(totals["actionsApplied"]),
      runs: num(totals["runs"]),
      failedRuns: num(totals["failedRuns"]),
      openTasks: num(totals["openTasks"]),
      costUsdMonth: num(totals["costUsdMonth"]),
      costUsdRange: num(totals["costUsdRange"]),
    },
    series: list(reply["series"]).map((day) => ({ date: text(day["date"]), byAgent: counts(day["byAgent"]) })),
    agents: list(reply["agents"]).map(agentEntry),
    topErrors: list(reply["topErrors"]).map((error) => ({
      reason: text(error["reason"]),
      count: num(error["count"]),
      agents: Array.isArray(error["agents"]) ? error["agents"].filter((a): a is string => typeof a === "string") : [],
    })),
    recentCompletions: list(reply["recentCompletions"]).map((completion) => ({
      taskId: text(completion["taskId"]),
      title: text(completion["title"]),
      byHandle: text(completion["byHandle"]),
      byKind: text(completion["byKind"]),
      ts: text(completion["ts"]),
    })),
  };
}
