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

/** The board markers of the page's workspaces: read while drawing, and telling of every change. */
export interface BoardMarkers {
  /** A workspace's marker; null before its first visit (nothing stored, or nothing readable). */
  readonly get: (workspaceId: string) => number | null;
  /** Moves a workspace's marker; storage that refuses keeps it for this page only. */
  readonly set: (workspaceId: string, value: number) => void;
  /** Calls `listener` after every move until the returned function is called. */
  readonly subscribe: (listener: () => void) => () => void;
}

/** The markers kept in `storage`, and in the page's memory once moved. */
export function createBoardMarkers(storage: MarkerStorage): BoardMarkers {
  const moved = new Map<string, number>();
  const listeners = new Set<() => void>();
  return {
    get: (workspaceId) => moved.get(workspaceId) ?? storedNumber(storage, BOARD_MARKER_PREFIX + workspaceId),
    set: (workspaceId, value) => {
      moved.set(workspaceId, value);
      try {
        storage.setItem(BOARD_MARKER_PREFIX + workspaceId, String(value));
      } catch {
        // The marker then lives as long as the page; the badge still works.
      }
      for (const listener of [...listeners]) listener();
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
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
