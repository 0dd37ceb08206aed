/** When the board was last seen in a workspace, kept in browser storage. */

export const BOARD_MARKER_PREFIX = "qd:boardLastSeen:";

/** The part of browser storage the marker uses; either call may throw (storage refused). */
export interface MarkerStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/** A task as far as the board badge reads it. */
export type TimedTask = Readonly<Record<string, unknown>>;

function storedNumber(storage: MarkerStorage, key: string): number | null {
  try {
    const raw = storage.getItem(key);
    if (raw === null || raw.trim() === "") return null;
    const value = Number(raw);
    return Number.isFinite(value) ? value : null;
  } catch {
    return null;
  }
}

/** Stores the marker; storage that refuses keeps the marker for this page only. */
export function writeBoardMarker(storage: MarkerStorage, workspaceId: string, value: number): void {
  try {
    storage.setItem(BOARD_MARKER_PREFIX + workspaceId, String(value));
  } catch {
    // The marker then lives as long as the page; the badge still works.
  }
}

/** The stored marker, or `now` (stored too) on a first visit or an unreadable value: no badge then. */
export function readBoardMarker(storage: MarkerStorage, workspaceId: string, now: number): number {
  const stored = storedNumber(storage, BOARD_MARKER_PREFIX + workspaceId);
  if (stored !== null) return stored;
  writeBoardMarker(storage, workspaceId, now);
  return now;
}

function updatedTime(task: TimedTask): number | null {
  const updatedAt = task["updatedAt"];
  if (typeof updatedAt !== "string") return null;
  const time = Date.parse(updatedAt);
  return Number.isNaN(time) ? null : time;
}

/** The marker while the board is open: the later of now and the newest task update. */
export function seenBoardMarker(now: number, tasks: readonly TimedTask[]): number {
  let newest = now;
  for (const task of tasks) {
    const time = updatedTime(task);
    if (time !== null && time > newest) newest = time;
  }
  return newest;
}

/** The board badge: 0 on the board, elsewhere the tasks updated after the marker. */
export function boardBadge(onBoard: boolean, tasks: readonly TimedTask[], marker: number): number {
  if (onBoard) return 0;
  return tasks.filter((task) => {
    const time = updatedTime(task);
    return time !== null && time > marker;
  }).length;
}
