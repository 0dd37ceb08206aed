import { useQueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { taskQueries, useClientDeps } from "../state/index.ts";

/** A field update: exactly one changed field. */
export type TaskField =
  | { title: string }
  | { bodyMd: string }
  | { status: string }
  | { dueAt: string | null }
  | { progress: number };

/**
 * The modal's calls for one task, each refreshing what it changes: this
 * task's detail, and the board's list where the card shows the change.
 * Every call resolves or rejects with the server's answer.
 */
export function useTaskActions(taskId: string) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const detailKey = taskQueries.detail(taskId).queryKey;
  const listKey = taskQueries.list().queryKey;
  const refresh = async (withList: boolean) => {
    await Promise.all([
      client.invalidateQueries({ queryKey: detailKey }),
      withList ? client.invalidateQueries({ queryKey: listKey }) : undefined,
    ]);
  };
  const then = (withList: boolean) => async (call: Promise<unknown>) => {
    await call;
    void refresh(withList);
  };
  const withList = then(true);
  const detailOnly = then(false);

  return {
    update: (field: TaskField) => withList(api.patch(apiPath`/tasks/${taskId}`, field)),
    addSubtask: (title: string) => withList(api.post("/tasks", { title, parentId: taskId })),
    tickSubtask: (subtaskId: string, done: boolean) =>
      withList(api.patch(apiPath`/tasks/${subtaskId}`, { status: done ? "done" : "backlog" })),
    addLink: (linkedTaskId: string) =>
      detailOnly(api.post(apiPath`/tasks/${taskId}/links`, { linkedTaskId, kind: "relates" })),
    removeLink: (linkId: string) => detailOnly(api.del(apiPath`/tasks/${taskId}/links/${linkId}`)),
    setLabels: (labels: string[]) => withList(api.put(apiPath`/tasks/${taskId}/labels`, { labels })),
    assign: (memberId: string) => withList(api.post(apiPath`/tasks/${taskId}/assignees`, { memberId })),
    unassign: (memberId: string) => withList(api.del(apiPath`/tasks/${taskId}/assignees/${memberId}`)),
    // Done once the server has deleted it, without waiting for the board's refetch: meanwhile the
    // deletion's own live event would show the open modal the task as gone.
    remove: async () => {
      await api.del(apiPath`/tasks/${taskId}`);
      void client.invalidateQueries({ queryKey: listKey });
    },
  };
}

export type TaskActions = ReturnType<typeof useTaskActions>;
