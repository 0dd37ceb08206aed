import type { QueryClient } from "@tanstack/react-query";
import type { BusEvent, BusListener } from "../live/busEvents.ts";
import { isLiveEvent } from "../live/events.ts";
import { foldChange, refetchChanged } from "./liveChange.ts";
import { withAppended, withoutId, withReplaced } from "./recordLists.ts";
import { hasId, type TaskDetail } from "./serverRecords.ts";
import { taskQueries } from "./workQueries.ts";

/** Every event about tasks; goal progress and the analytics depend on them too. */
export function isTaskEvent(event: BusEvent): boolean {
  return event.type.startsWith("task.");
}

/** Folds new, changed and deleted tasks into the cached task list; never fetches. */
export function taskListListener(client: QueryClient): BusListener {
  const key = taskQueries.list().queryKey;
  return (event) => {
    if (isLiveEvent(event, "task.new")) {
      const { task } = event;
      if (!hasId(task)) return;
      foldChange(client, key, (list) => (list === undefined ? { tasks: [task] } : { ...list, tasks: withAppended(list.tasks, task) }));
    } else if (isLiveEvent(event, "task.updated")) {
      const { task } = event;
      if (!hasId(task)) return;
      foldChange(client, key, (list) => list && { ...list, tasks: withReplaced(list.tasks, task) });
    } else if (isLiveEvent(event, "task.deleted")) {
      const { taskId } = event;
      foldChange(client, key, (list) => list && { ...list, tasks: withoutId(list.tasks, taskId) });
    }
  };
}

function withComments(task: TaskDetail, change: (comments: TaskDetail["comments"]) => TaskDetail["comments"]) {
  const comments = Array.isArray(task.comments) ? task.comments : [];
  const changed = change(comments);
  return changed === comments ? task : { ...task, comments: changed };
}

/**
 * Keeps one cached task current: its comments are folded in, and changes
 * of the task itself or its assignees refetch it, as does its deletion (the
 * server then says it is not there).
 */
export function taskDetailListener(client: QueryClient, taskId: string): BusListener {
  const key = taskQueries.detail(taskId).queryKey;
  return (event) => {
    if (!isTaskEvent(event) || (event as { taskId?: unknown }).taskId !== taskId) return;
    if (isLiveEvent(event, "task.comment.new")) {
      const { comment } = event;
      if (!hasId(comment)) return;
      // A comment already shown (a replayed event) is not added twice.
      foldChange(client, key, (task) => task && withComments(task, (comments) => withAppended(comments, comment)));
    } else if (isLiveEvent(event, "task.comment.deleted")) {
      const { commentId } = event;
      foldChange(client, key, (task) => task && withComments(task, (comments) => withoutId(comments, commentId)));
    } else if (
      isLiveEvent(event, "task.updated") ||
      isLiveEvent(event, "task.assigned") ||
      isLiveEvent(event, "task.unassigned") ||
      isLiveEvent(event, "task.deleted")
    ) {
      void refetchChanged(client, key);
    }
  };
}
