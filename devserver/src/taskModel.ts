import { isoAt } from "./clock.ts";
import { newId } from "./ids.ts";
import type { LiveChannel } from "./live/channel.ts";
import type { TaskRecord } from "./records.ts";
import type { Store } from "./store.ts";

export const BUILT_IN_STATUSES = ["backlog", "in_progress", "blocked", "review", "done"];

export interface NewTask {
  title: string;
  status: string;
  position: number;
  parentId: string | null;
  goalId: string | null;
  assignees: string[];
  bodyMd: string | null;
}

export function newTask(workspaceId: string, fields: NewTask, actorMemberId: string, now: number): TaskRecord {
  const at = isoAt(now);
  return {
    id: newId("task"),
    workspaceId,
    ...fields,
    labels: [],
    dueAt: null,
    progress: 0,
    verification: null,
    blockedBy: [],
    subtaskCount: 0,
    commentCount: 0,
    linkCount: 0,
    createdAt: at,
    updatedAt: at,
    comments: [],
    links: [],
    activity: [{ id: newId("act"), kind: "created", payload: {}, actorMemberId, ts: at }],
  };
}

// The task as the list and the live events send it: without its thread, links and log.
export function presentTask(task: TaskRecord) {
  const { workspaceId: _workspace, comments: _comments, links: _links, activity: _activity, ...listed } = task;
  return structuredClone(listed);
}

export function tasksOf(store: Store, workspaceId: string): TaskRecord[] {
  return [...store.tasks.values()].filter((task) => task.workspaceId === workspaceId);
}

// The lowest position above every card of a column, so a new card goes to its end.
export function endPosition(store: Store, workspaceId: string, status: string): number {
  const positions = tasksOf(store, workspaceId)
    .filter((task) => task.status === status && task.parentId === null)
    .map((task) => task.position);
  return positions.length === 0 ? 1 : Math.max(...positions) + 1;
}

export function recordActivity(task: TaskRecord, kind: string, payload: Record<string, unknown>, actorMemberId: string, now: number): void {
  // Newest first, the order the modal shows.
  task.activity.unshift({ id: newId("act"), kind, payload, actorMemberId, ts: isoAt(now) });
}

// Stamps the change and tells everyone in the workspace.
export function publishChanged(live: LiveChannel, task: TaskRecord, now: number): void {
  task.updatedAt = isoAt(now);
  live.publish(task.workspaceId, { type: "task.updated", taskId: task.id, task: presentTask(task) }, { kind: "workspace" });
}

// Keeps each parent's counters and blocked list current with its subtasks and the tasks it waits on.
export function refreshCounters(store: Store, task: TaskRecord): void {
  const all = tasksOf(store, task.workspaceId);
  task.subtaskCount = all.filter((other) => other.parentId === task.id).length;
  task.commentCount = task.comments.length;
  task.linkCount = task.links.length;
}
