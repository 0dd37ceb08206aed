import { agentOversightOf } from "./agentOversight.ts";
import { isoAt } from "./clock.ts";
import type { Store } from "./store.ts";

const DAY_MS = 24 * 60 * 60 * 1000;
// The stand-in's cost estimate: dollars per second of agent run time.
const USD_PER_RUN_SECOND = 0.004;
const RECENT_COMPLETIONS = 10;

const dayOf = (ms: number) => new Date(ms).toISOString().slice(0, 10);

function monthStart(now: number): number {
  const date = new Date(now);
  return Date.UTC(date.getUTCFullYear(), date.getUTCMonth(), 1);
}

// What the workspace's agents did over the last `days` days, from the completion history, the
// agents' runs and the task board.
export function analyticsReport(store: Store, workspaceId: string, days: number, now: number) {
  // From the start of the first charted day, so the chart and the totals count the same completions.
  const since = Date.parse(dayOf(now - (days - 1) * DAY_MS)) - 1;
  const members = store.membersOfWorkspace(workspaceId);
  const agentMembers = new Map(members.flatMap((member) => (member.agentId ? [[member.memberId, member.agentId] as const] : [])));
  const tasks = [...store.tasks.values()].filter((task) => task.workspaceId === workspaceId);
  const completions = store.completions
    .filter((completion) => completion.workspaceId === workspaceId && Date.parse(completion.ts) > since)
    .sort((a, b) => b.ts.localeCompare(a.ts));
  const month = monthStart(now);

  const agents = [...agentMembers].flatMap(([memberId, agentId]) => {
    const agent = store.agents.get(agentId);
    if (!agent) return [];
    const oversight = agentOversightOf(store, agentId);
    const runs = oversight.runs.filter((run) => Date.parse(run.startedAt) > since);
    const monthRuns = oversight.runs.filter((run) => Date.parse(run.startedAt) >= month);
    const byTrigger: Record<string, number> = {};
    for (const run of runs) byTrigger[run.trigger] = (byTrigger[run.trigger] ?? 0) + 1;
    const assigned = tasks.filter((task) => task.assignees.includes(memberId));
    const withStatus = (status: string) => assigned.filter((task) => task.status === status).length;
    const runSeconds = runs.reduce((sum, run) => sum + run.durationSec, 0);
    const failed = runs.filter((run) => run.status === "failed").length;
    return [
      {
        id: agent.id,
        name: agent.name,
        handle: agent.handle,
        status: oversight.paused ? "paused" : agent.status,
        tasksCompleted: completions.filter((completion) => completion.memberId === memberId).length,
        tasksOpen: { backlog: withStatus("backlog"), in_progress: withStatus("in_progress"), review: withStatus("review") },
        runs: { total: runs.length, failed, byTrigger },
        actionsApplied: runs.filter((run) => run.status === "ok" && run.trigger !== "heartbeat").length,
        messages: store
          .conversationsOfMember(memberId)
          .flatMap((conversation) => store.messagesOf(conversation.id))
          .filter((message) => message.memberId === memberId && Date.parse(message.ts) > since).length,
        taskComments: tasks.flatMap((task) => task.comments).filter((comment) => comment.memberId === memberId).length,
        approvalsPending: [...store.approvals.values()].filter((approval) => approval.agentId === agent.id && approval.status === "pending")
          .length,
        costUsdMonth: round(monthRuns.reduce((sum, run) => sum + run.durationSec, 0) * USD_PER_RUN_SECOND),
        costUsdRange: round(runSeconds * USD_PER_RUN_SECOND),
        ...(oversight.budgetUsdMonth === null ? {} : { budgetUsdMonth: oversight.budgetUsdMonth }),
        pauseReason: oversight.paused ? oversight.pauseReason : "",
        lastActiveAt: runs[0]?.startedAt ?? null,
        skippedRuns: runs.filter((run) => run.trigger === "heartbeat" && run.traceJson.includes("nothing new")).length,
        runsWithErrors: failed,
        avgRunSec: runs.length === 0 ? 0 : Math.round(runSeconds / runs.length),
      },
    ];
  });

  const series = Array.from({ length: days }, (_, index) => {
    const date = dayOf(now - (days - 1 - index) * DAY_MS);
    const byAgent: Record<string, number> = {};
    for (const completion of completions) {
      const agentId = agentMembers.get(completion.memberId);
      if (agentId && completion.ts.slice(0, 10) === date) byAgent[agentId] = (byAgent[agentId] ?? 0) + 1;
    }
    return { date, byAgent };
  });

  const errors = new Map<string, { reason: string; count: number; agents: Set<string> }>();
  for (const agent of agents) {
    for (const run of agentOversightOf(store, agent.id).runs) {
      if (run.errorText === "" || Date.parse(run.startedAt) <= since) continue;
      const entry = errors.get(run.errorText) ?? { reason: run.errorText, count: 0, agents: new Set<string>() };
      entry.count += 1;
      entry.agents.add(agent.handle);
      errors.set(run.errorText, entry);
    }
  }

  const byAgents = completions.filter((completion) => agentMembers.has(completion.memberId)).length;
  return {
    totals: {
      tasksCompleted: byAgents,
      tasksCompletedByHumans: completions.length - byAgents,
      actionsApplied: agents.reduce((sum, agent) => sum + agent.actionsApplied, 0),
      runs: agents.reduce((sum, agent) => sum + agent.runs.total, 0),
      failedRuns: agents.reduce((sum, agent) => sum + agent.runs.failed, 0),
      openTasks: tasks.filter((task) => task.status !== "done").length,
      costUsdMonth: round(agents.reduce((sum, agent) => sum + agent.costUsdMonth, 0)),
      costUsdRange: round(agents.reduce((sum, agent) => sum + agent.costUsdRange, 0)),
    },
    series,
    agents: agents.map(({ costUsdRange: _range, ...agent }) => agent),
    topErrors: [...errors.values()]
      .sort((a, b) => b.count - a.count)
      .map((entry) => ({ reason: entry.reason, count: entry.count, agents: [...entry.agents] })),
    recentCompletions: completions.slice(0, RECENT_COMPLETIONS).map((completion) => {
      const member = store.members.get(completion.memberId);
      return {
        taskId: completion.taskId,
        title: completion.title,
        byHandle: member ? store.handleOf(member) : "",
        byKind: member?.agentId ? "agent" : "user",
        ts: completion.ts,
      };
    }),
  };
}

function round(amount: number): number {
  return Math.round(amount * 10_000) / 10_000;
}

const TITLES = [
  "Summarise the pricing research",
  "Collect customer quotes",
  "Draft the onboarding email",
  "Update the changelog",
  "Check the broken links",
  "Tag last week's feedback",
];

// Three months of completions: the agents' most days, the people's now and then.
export function seedCompletions(store: Store, workspaceId: string, now: number): void {
  const finishers = ["m_scout", "m_quill", "m_scout", "m_ada", "m_quill", "m_ben"];
  for (let day = 0; day < 90; day += 1) {
    const count = (day * 7) % 4;
    for (let index = 0; index < count; index += 1) {
      const memberId = finishers[(day + index) % finishers.length] ?? "m_scout";
      store.completions.push({
        workspaceId,
        taskId: `task_done_${day}_${index}`,
        title: TITLES[(day + index * 5) % TITLES.length] ?? "Task",
        memberId,
        ts: isoAt(now - day * DAY_MS - (index + 1) * 37 * 60 * 1000),
      });
    }
  }
}
