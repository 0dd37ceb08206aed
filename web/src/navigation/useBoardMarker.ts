import { useEffect, useState } from "react";
import { useTasks } from "../state/index.ts";
import { boardBadge, readBoardMarker, seenBoardMarker, writeBoardMarker, type MarkerStorage } from "./boardMarker.ts";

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

const PAGE_STORAGE = pageMarkerStorage();

/** The board badge of a workspace; while the board is open the marker follows the task list. */
export function useBoardBadge(workspaceId: string | null, onBoard: boolean, storage = PAGE_STORAGE): number {
  const tasks = useTasks().data?.tasks;
  const [marker, setMarker] = useState<{ workspaceId: string; value: number } | null>(null);

  useEffect(() => {
    if (workspaceId === null) return;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the stored marker is read from storage once the workspace is known
    setMarker({ workspaceId, value: readBoardMarker(storage, workspaceId, Date.now()) });
  }, [workspaceId, storage]);

  useEffect(() => {
    if (workspaceId === null || !onBoard) return;
    const value = seenBoardMarker(Date.now(), tasks ?? []);
    writeBoardMarker(storage, workspaceId, value);
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the marker written to storage is the one shown
    setMarker({ workspaceId, value });
  }, [workspaceId, onBoard, tasks, storage]);

  if (marker === null || marker.workspaceId !== workspaceId) return 0;
  return boardBadge(onBoard, tasks ?? [], marker.value);
}
