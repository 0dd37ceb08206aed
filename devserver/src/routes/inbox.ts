import { failure, jsonReply } from "../http/reply.js";
import type { Store } from "../store.js";
import type { Viewer } from "../viewer.js";
import { viewerRoute, type ApiRouter } from "./context.js";

const MAX_DAYS = 365;
const DAY_MS = 24 * 60 * 60 * 1000;

export function addInboxRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/analytics",
      viewerRoute(({ url, services: { store, clock } }, viewer) => {
        const days = Number(url.searchParams.get("days") ?? "7");
        if (!Number.isInteger(days) || days < 1 || days > MAX_DAYS) return failure(400, "validation");
        return jsonReply(200, analyticsReport(store, viewer, days, clock()));
      }),
    );
}

// A quiet report: the stand-in runs no agents, so run and cost figures are zero.
function analyticsReport(store: Store, viewer: Viewer, days: number, now: number) {
  const tasks = [...store.tasks.values()].filter((task) => task.workspaceId === viewer.workspace.id);
  const agents = store.membersOfWorkspace(viewer.workspace.id).flatMap((member) => {
    const agent = member.agentId ? store.agents.get(member.agentId) : undefined;
    if (!agent) return [];
    const assigned = tasks.filter((task) => task.assignees.includes(member.memberId));
    const withStatus = (status: string) => assigned.filter((task) => task.status === status).length;
    return [
      {
        id: agent.id,
        name: agent.name,
        handle: agent.handle,
        status: agent.status,
        tasksCompleted: withStatus("done"),
        tasksOpen: {
          backlog: withStatus("backlog"),
          in_progress: withStatus("in_progress"),
          review: withStatus("review"),
        },
        runs: { total: 0, failed: 0, byTrigger: {} },
        actionsApplied: 0,
        messages: 0,
        taskComments: 0,
        approvalsPending: 0,
        costUsdMonth: 0,
        pauseReason: "",
        lastActiveAt: null,
        skippedRuns: 0,
        runsWithErrors: 0,
        avgRunSec: 0,
      },
    ];
  });
  const series = Array.from({ length: days }, (_, index) => ({
    date: new Date(now - (days - 1 - index) * DAY_MS).toISOString().slice(0, 10),
    byAgent: {},
  }));
  const done = tasks.filter((task) => task.status === "done");
  const agentMemberIds = new Set(
    store.membersOfWorkspace(viewer.workspace.id).flatMap((member) => (member.agentId ? [member.memberId] : [])),
  );
  const doneByAgents = done.filter((task) => task.assignees.some((id) => agentMemberIds.has(id))).length;
  return {
    totals: {
      tasksCompleted: doneByAgents,
      tasksCompletedByHumans: done.length - doneByAgents,
      actionsApplied: 0,
      runs: 0,
      failedRuns: 0,
      openTasks: tasks.filter((task) => task.status !== "done").length,
      costUsdMonth: 0,
      costUsdRange: 0,
    },
    series,
    agents,
    topErrors: [],
    recentCompletions: [],
  };
}
