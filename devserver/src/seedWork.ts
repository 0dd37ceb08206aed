import { isoAt } from "./clock.ts";
import type { Store } from "./store.ts";

const MINUTE = 60 * 1000;

// Tasks, a goal, an approval and a notification for the demo workspace.
export function seedWork(store: Store, workspaceId: string, now: number): void {
  const created = isoAt(now - 240 * MINUTE);
  const task = (id: string, title: string, status: string, position: number, assignees: string[]) => ({
    id,
    workspaceId: workspaceId,
    title,
    bodyMd: null,
    status,
    position,
    parentId: null,
    goalId: "goal_beta",
    assignees,
    labels: [],
    dueAt: null,
    progress: status === "done" ? 100 : 0,
    verification: null,
    blockedBy: [],
    subtaskCount: 0,
    commentCount: 0,
    linkCount: 0,
    createdAt: created,
    updatedAt: created,
    comments: [],
    links: [],
    activity: [{ id: `act_${id}`, kind: "created", payload: {}, actorMemberId: "m_ada", ts: created }],
  });
  store.tasks.set("task_checklist", task("task_checklist", "Write the launch checklist", "in_progress", 1, ["m_ben"]));
  store.tasks.set("task_notes", task("task_notes", "Draft the beta release notes", "review", 1, ["m_quill"]));
  store.tasks.set("task_branch", task("task_branch", "Cut the beta branch", "backlog", 1, ["m_chen"]));
  store.tasks.set("task_pricing", task("task_pricing", "Compare competitor pricing", "done", 1, ["m_scout"]));
  const checklist = store.tasks.get("task_checklist")!;
  checklist.labels = ["launch"];
  checklist.progress = 40;
  checklist.dueAt = isoAt(Date.UTC(new Date(now).getUTCFullYear() + 1, 0, 15));
  store.tasks.get("task_notes")!.verification = { verdict: "pass", score: 0.92, rationale: "Covers every change" };
  store.goals.set("goal_beta", {
    id: "goal_beta",
    workspaceId: workspaceId,
    title: "Ship the public beta",
    bodyMd: "Everything needed for the first public build.",
    kind: "project",
    status: "in_progress",
    parentGoalId: null,
    lastPlanError: "",
    taskCounts: { total: 3, done: 0 },
  });
  store.approvals.set("appr_scout_web", {
    id: "appr_scout_web",
    workspaceId: workspaceId,
    agentId: "ag_scout",
    scope: "web",
    action: "Browse competitor pricing pages",
    payloadJson: {},
    status: "pending",
    expiresAt: null,
    createdAt: isoAt(now - 30 * MINUTE),
  });
  store.notifications.set("ntf_mention_ada", {
    id: "ntf_mention_ada",
    memberId: "m_ada",
    kind: "mention",
    title: "Ben Okafor mentioned you",
    body: "Thanks @ada. Where do we track the launch checklist?",
    link: "/c/c_general",
    conversationId: "c_general",
    taskId: null,
    readAt: null,
    createdAt: isoAt(now - 170 * MINUTE),
  });
}
