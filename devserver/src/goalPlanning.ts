import { newId } from "./ids.ts";
import type { LiveChannel } from "./live/channel.ts";
import type { GoalRecord } from "./records.ts";
import type { Store } from "./store.ts";
import { endPosition, newTask, presentTask, recordActivity, tasksOf } from "./taskModel.ts";

export type PlanOutcome = { ok: true; taskCount: number; rootCount: number } | { ok: false; status: number; error: string };

// The goal as the list and its events send it; its task counts follow the board.
export function presentGoal(store: Store, goal: GoalRecord) {
  const { workspaceId: _omit, ...listed } = goal;
  const tasks = tasksOf(store, goal.workspaceId).filter((task) => task.goalId === goal.id);
  return {
    ...structuredClone(listed),
    taskCounts: { total: tasks.length, done: tasks.filter((task) => task.status === "done").length },
  };
}

export function publishGoal(store: Store, live: LiveChannel, goal: GoalRecord, type: "goal.new" | "goal.updated") {
  live.publish(goal.workspaceId, { type, goal: presentGoal(store, goal) }, { kind: "workspace" });
}

const STEPS = ["Scope", "Build", "Review"];

// Stands in for the planner: three steps routed round the workspace's agents, each blocked by
// the one before; the first starts at once. A failure set by the test controls is answered once
// and kept as the goal's last plan error.
export function planGoal(store: Store, live: LiveChannel, goal: GoalRecord, actorMemberId: string, now: number): PlanOutcome {
  const fail = (status: number, error: string): PlanOutcome => {
    goal.lastPlanError = error;
    publishGoal(store, live, goal, "goal.updated");
    return { ok: false, status, error };
  };
  if (tasksOf(store, goal.workspaceId).some((task) => task.goalId === goal.id)) {
    return { ok: false, status: 409, error: "already_planned" };
  }
  const armed = store.planning.failNext;
  if (armed !== null) {
    store.planning.failNext = null;
    return fail(422, armed);
  }
  const agents = store.membersOfWorkspace(goal.workspaceId).filter((member) => member.kind === "agent");
  if (agents.length === 0) return fail(422, "no_roster");

  let previous: string | null = null;
  const created = STEPS.map((step, index) => {
    const agent = agents[index % agents.length]!;
    const status = index === 0 ? "in_progress" : "backlog";
    const task = newTask(
      goal.workspaceId,
      {
        title: `${step}: ${goal.title}`,
        status,
        position: endPosition(store, goal.workspaceId, status),
        parentId: null,
        goalId: goal.id,
        assignees: [agent.memberId],
        bodyMd: null,
      },
      actorMemberId,
      now,
    );
    if (previous !== null) {
      task.links.push({ id: newId("lnk"), kind: "blocked_by", linkedTaskId: previous });
      task.linkCount = 1;
      task.blockedBy = [previous];
    }
    recordActivity(
      task,
      "planned",
      { goalId: goal.id, assignee: store.handleOf(agent), rationale: `${step} step of the plan`, routing: "round robin" },
      actorMemberId,
      now,
    );
    previous = task.id;
    store.tasks.set(task.id, task);
    live.publish(goal.workspaceId, { type: "task.new", task: presentTask(task) }, { kind: "workspace" });
    return task;
  });
  goal.status = "in_progress";
  goal.lastPlanError = "";
  publishGoal(store, live, goal, "goal.updated");
  return { ok: true, taskCount: created.length, rootCount: 1 };
}
