import { useEffect, useSyncExternalStore } from "react";
import { useTasks } from "../state/index.ts";
import { boardBadge, createBoardMarkers, seenBoardMarker, type BoardMarkers, type MarkerStorage } from "./boardMarker.ts";

/** Browser storage, or one that refuses when the page has none. */
function pageMarkerStorage(): MarkerStorage {
  const storage = globalThis.localStorage as Storage | undefined;
  if (storage !== undefined) return storage;
  return {
    getItem: () => null,
    setItem: () => {
      throw new Error("no storage");
    },
  };
}

const PAGE_MARKERS = createBoardMarkers(pageMarkerStorage());

/**
 * The board badge of a workspace, counted in the draw from the stored marker. While the board
 * is open the marker follows the task list; elsewhere a first visit starts it at the moment.
 */
export function useBoardBadge(workspaceId: string | null, onBoard: boolean, markers: BoardMarkers = PAGE_MARKERS): number {
  const tasks = useTasks().data?.tasks;
  const marker = useSyncExternalStore(markers.subscribe, () => (workspaceId === null ? null : markers.get(workspaceId)));

  useEffect(() => {
    if (workspaceId === null) return;
    if (onBoard) markers.set(workspaceId, seenBoardMarker(Date.now(), tasks ?? []));
    else if (markers.get(workspaceId) === null) markers.set(workspaceId, Date.now());
  }, [workspaceId, onBoard, tasks, markers]);

  return marker === null ? 0 : boardBadge(onBoard, tasks ?? [], marker);
}
