import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo, useRef, useState } from "react";
import { useSearchParams } from "react-router";
import { apiPath } from "../api/index.ts";
import {
  taskQueries,
  useClientDeps,
  useIsSpectator,
  useLatest,
  useMe,
  useMembers,
  useNow,
  useSave,
  useTasks,
  type TaskList,
} from "../state/index.ts";
import { chunkComponent, failureText, lazyChunk } from "../ui/index.ts";
import { BoardCard } from "./BoardCard.tsx";
import { BoardColumnView } from "./BoardColumnView.tsx";
import { columnOrder, isFresh, laneCards, lastSeenAt, lastSeenKey, olderDoneCount } from "./boardLanes.ts";
import { boardQueries } from "./boardQueries.ts";
import { memberList, memberMap } from "./members.ts";
import { placeCard } from "./positions.ts";
import { QuickAdd } from "./QuickAdd.tsx";
import type { Task } from "./task.ts";
import { boardColumns, stagesOf } from "./taskStatuses.ts";
import "./board.css";

const TASK_PARAM = "task";
// The modal brings the Markdown renderer with it, which the board itself never needs.
const TaskModal = chunkComponent(
  lazyChunk(() => import("./TaskModal.tsx")),
  (module) => module.TaskModal,
  null,
);
const NO_TASKS: readonly unknown[] = [];
// Due dates and old done work need the minute, and the board stays steady between.
const CLOCK_STEP_MS = 60_000;

function readLastSeen(workspaceId: string | null | undefined): number {
  if (!workspaceId) return 0;
  try {
    return lastSeenAt(window.localStorage.getItem(lastSeenKey(workspaceId)));
  } catch {
    return 0;
  }
}

/** Writes the moved cards' new places into the cached list at once. */
function withPlacement(list: TaskList | undefined, moved: string, status: string, positions: ReadonlyMap<string, number>) {
  if (list === undefined) return list;
  return {
    ...list,
    tasks: list.tasks.map((task) => {
      const position = positions.get(task.id);
      if (position === undefined) return task;
      return task.id === moved ? { ...task, status, position } : { ...task, position };
    }),
  };
}

/** The workspace's kanban: columns by status, drag and drop, quick add, and the task modal by address. */
export function BoardView() {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const tasksQuery = useTasks();
  const me = useMe().data;
  const members = useMembers().data;
  const spectator = useIsSpectator();
  const stagesQuery = useQuery(boardQueries.stages(api.get));
  const [params, setParams] = useSearchParams();

  // Read once, in the first draw that knows the member: the sidebar rewrites the marker while
  // the board is open.
  const seen = useRef<number | null>(null);
  // eslint-disable-next-line react-hooks/refs -- read once, in the first draw that knows the member, and kept across draws
  if (seen.current === null && me !== undefined) seen.current = readLastSeen(me?.workspaceId);
  // eslint-disable-next-line react-hooks/refs -- the marker as it was when the board opened
  const seenAt = seen.current ?? 0;
  const [adding, setAdding] = useState<string | null>(null);
  const [addText, setAddText] = useState("");
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const [overColumn, setOverColumn] = useState<string | null>(null);
  const [showOlder, setShowOlder] = useState(false);

  const now = useNow(CLOCK_STEP_MS);
  const tasks = (tasksQuery.data?.tasks ?? NO_TASKS) as unknown as Task[];
  const columns = useMemo(() => boardColumns(stagesOf(stagesQuery.data)), [stagesQuery.data]);
  const lanes = useMemo(
    () => new Map(columns.map((column) => [column.id, laneCards(tasks, column.id, now, showOlder)])),
    [columns, tasks, now, showOlder],
  );
  const people = useMemo(() => memberMap(memberList(members)), [members]);
  const hiddenOlder = olderDoneCount(tasks, now);
  const openTaskId = params.get(TASK_PARAM);

  const openTask = (taskId: string) => {
    const next = new URLSearchParams(params);
    next.set(TASK_PARAM, taskId);
    setParams(next);
  };
  const closeTask = () => {
    const next = new URLSearchParams(params);
    next.delete(TASK_PARAM);
    setParams(next, { replace: true });
  };

  const closeAdd = () => {
    setAdding(null);
    setAddText("");
  };
  const creation = useSave({
    mutationFn: (task: { title: string; status: string }) => api.post("/tasks", { ...task, assignees: me?.memberId ? [me.memberId] : [] }),
    onSuccess: () => closeAdd(),
    onError: (error) => window.alert(failureText("Create", error)),
  });
  const create = async (status: string) => {
    const title = addText.trim();
    if (title !== "") await creation.run({ title, status });
  };

  const move = async (columnId: string, beforeId: string | null) => {
    const taskId = draggedId;
    setDraggedId(null);
    setOverColumn(null);
    if (taskId === null || taskId === beforeId) return;
    const lane = lanes.get(columnId) ?? [];
    const index = beforeId === null ? lane.length : lane.findIndex((task) => task.id === beforeId);
    if (index < 0) return;
    const placement = placeCard(lane, taskId, index, columnOrder(columnId));
    const positions = new Map(placement.map(({ id, position }) => [id, position]));
    const key = taskQueries.list().queryKey;
    client.setQueryData(key, (list) => withPlacement(list, taskId, columnId, positions));
    try {
      await Promise.all(
        placement.map(({ id, position }) =>
          api.patch(apiPath`/tasks/${id}`, id === taskId ? { status: columnId, position } : { position }),
        ),
      );
    } catch (error) {
      window.alert(failureText("Move", error));
      void client.invalidateQueries({ queryKey: key });
    }
  };

  // The cards get steady handlers that call the latest ones, so a change redraws only its own card.
  const latest = useLatest({ openTask, move });
  const onOpen = useCallback((taskId: string) => latest.current.openTask(taskId), [latest]);
  const onDropOn = useCallback((target: Task, columnId: string) => void latest.current.move(columnId, target.id), [latest]);
  const onDragEnd = useCallback(() => {
    setDraggedId(null);
    setOverColumn(null);
  }, []);
  const renderCard = useCallback(
    (task: Task) => (
      <BoardCard
        task={task}
        members={people}
        draggable={!spectator}
        dragging={draggedId === task.id}
        fresh={isFresh(task, seenAt)}
        now={now}
        onOpen={onOpen}
        onDragStart={setDraggedId}
        onDragEnd={onDragEnd}
        onDropOn={onDropOn}
      />
    ),
    [people, spectator, draggedId, seenAt, now, onOpen, onDragEnd, onDropOn],
  );

  return (
    <div className="board-wrap">
      <div className="kanban">
        {columns.map((column) => {
          const cards = lanes.get(column.id) ?? [];
          const older =
            column.id === "done" && hiddenOlder > 0 ? (
              <button type="button" className="kh-older" onClick={() => setShowOlder((shown) => !shown)}>
                {showOlder ? "hide older" : `+${hiddenOlder} older`}
              </button>
            ) : undefined;
          return (
            <BoardColumnView
              key={column.id}
              column={column}
              count={cards.length}
              dragOver={overColumn === column.id}
              canAdd={!spectator}
              older={older}
              onAdd={() => {
                setAdding(column.id);
                setAddText("");
              }}
              onDragOver={() => {
                if (draggedId !== null) setOverColumn(column.id);
              }}
              onDragLeave={() => setOverColumn((current) => (current === column.id ? null : current))}
              onDropAtEnd={() => void move(column.id, null)}
              addCard={
                adding === column.id && (
                  <QuickAdd
                    text={addText}
                    busy={creation.busy}
                    onText={setAddText}
                    onAdd={() => void create(column.id)}
                    onCancel={closeAdd}
                  />
                )
              }
              cards={cards}
              draggedId={draggedId}
              renderCard={renderCard}
            />
          );
        })}
      </div>
      {openTaskId !== null && <TaskModal taskId={openTaskId} onClose={closeTask} />}
    </div>
  );
}
