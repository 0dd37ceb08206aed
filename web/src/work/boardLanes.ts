import type { ColumnOrder } from "./positions.ts";
import type { Task } from "./task.ts";

/** A done task older than this (by its last change) is hidden until older ones are shown. */
export const OLDER_DONE_MS = 14 * 24 * 3600 * 1000;

const DONE = "done";

function isOldDone(task: Task, now: number): boolean {
  return task.status === DONE && now - Date.parse(task.updatedAt) > OLDER_DONE_MS;
}

function byText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** "done" shows its cards by last change; every other column by position. */
export function columnOrder(columnId: string): ColumnOrder {
  return columnId === DONE ? "lastChange" : "position";
}

/** The column's order: "done" by last change, newest first; the others by position, then creation. */
export function laneOrder(columnId: string): (a: Task, b: Task) => number {
  if (columnOrder(columnId) === "lastChange") return (a, b) => byText(b.updatedAt, a.updatedAt);
  return (a, b) => a.position - b.position || byText(a.createdAt, b.createdAt);
}

/** The cards of one column as displayed: top-level tasks of that status, old done ones left out unless shown. */
export function laneCards(tasks: readonly Task[], columnId: string, now: number, showOlder: boolean): Task[] {
  return tasks
    .filter((task) => task.parentId == null && task.status === columnId && (showOlder || !isOldDone(task, now)))
    .sort(laneOrder(columnId));
}

/** How many top-level done tasks are old enough to be hidden. */
export function olderDoneCount(tasks: readonly Task[], now: number): number {
  return tasks.filter((task) => task.parentId == null && isOldDone(task, now)).length;
}

/** The instant the member last saw the board, from its stored text; 0 when unknown. */
export function lastSeenAt(stored: string | null | undefined): number {
  if (stored == null || stored.trim() === "") return 0;
  const value = Number(stored);
  return Number.isFinite(value) ? value : 0;
}

export function lastSeenKey(workspaceId: string): string {
  return `qd:boardLastSeen:${workspaceId}`;
}

/** A card changed since the member last looked (only once they have looked at all). */
export function isFresh(task: Task, seenAt: number): boolean {
  return seenAt > 0 && Date.parse(task.updatedAt) > seenAt;
}
