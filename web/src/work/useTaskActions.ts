import { useQueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { taskQueries, taskSaves, useClientDeps, useSave, useTaskLabels, type SaveOptions } from "../state/index.ts";

/** A field update: exactly one changed field. */
export type TaskField = { title: string } | { bodyMd: string } | { status: string } | { dueAt: string | null } | { progress: number };

export interface NewComment {
  bodyMd: string;
  mentions: string[];
}

/** What a save refreshes once the server took it: this task's detail, and the board's list where the card shows the change. */
type Refreshed = "nothing" | "detail" | "detail and list";

/** One of the modal's saves: the request, then a refresh of what it changed, not waited for. */
function useTaskSave<TVariables>(
  taskId: string,
  refreshed: Refreshed,
  request: (variables: TVariables) => Promise<unknown>,
  options: Pick<SaveOptions<TVariables, unknown>, "itemOf" | "mutationKey"> = {},
) {
  const client = useQueryClient();
  return useSave({
    ...options,
    mutationFn: request,
    onSuccess: () => {
      if (refreshed === "nothing") return;
      void client.invalidateQueries({ queryKey: taskQueries.detail(taskId).queryKey });
      if (refreshed === "detail and list") void client.invalidateQueries({ queryKey: taskQueries.list().queryKey });
    },
  });
}

const self = (id: string) => id;

/**
 * The modal's saves for one task. Comment, subtask and link creation are one save: while one
 * runs the others send nothing. Label changes go one after another (`useTaskLabels`); every
 * other change runs at once, each at most once at a time for what it acts on.
 */
export function useTaskActions(taskId: string) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const creation = { mutationKey: taskSaves.creation(taskId) };
  return {
    update: useTaskSave(taskId, "detail and list", (field: TaskField) => api.patch(apiPath`/tasks/${taskId}`, field), {
      itemOf: (field) => JSON.stringify(field),
    }),
    addSubtask: useTaskSave(taskId, "detail and list", (title: string) => api.post("/tasks", { title, parentId: taskId }), creation),
    addLink: useTaskSave(
      taskId,
      "detail",
      (linkedTaskId: string) => api.post(apiPath`/tasks/${taskId}/links`, { linkedTaskId, kind: "relates" }),
      creation,
    ),
    // The comment arrives by its live event.
    comment: useTaskSave(taskId, "nothing", (comment: NewComment) => api.post(apiPath`/tasks/${taskId}/comments`, comment), creation),
    tickSubtask: useTaskSave(
      taskId,
      "detail and list",
      ({ subtaskId, done }: { subtaskId: string; done: boolean }) =>
        api.patch(apiPath`/tasks/${subtaskId}`, { status: done ? "done" : "backlog" }),
      { itemOf: ({ subtaskId }) => subtaskId },
    ),
    removeLink: useTaskSave(taskId, "detail", (linkId: string) => api.del(apiPath`/tasks/${taskId}/links/${linkId}`), {
      itemOf: self,
    }),
    deleteComment: useTaskSave(taskId, "detail", (commentId: string) => api.del(apiPath`/tasks/${taskId}/comments/${commentId}`), {
      itemOf: self,
    }),
    assign: useTaskSave(taskId, "detail and list", (memberId: string) => api.post(apiPath`/tasks/${taskId}/assignees`, { memberId }), {
      itemOf: self,
    }),
    unassign: useTaskSave(taskId, "detail and list", (memberId: string) => api.del(apiPath`/tasks/${taskId}/assignees/${memberId}`), {
      itemOf: self,
    }),
    labels: useTaskLabels(taskId),
    // Done once the server has deleted it, without waiting for the board's refetch: meanwhile the
    // deletion's own live event would show the open modal the task as gone.
    remove: useSave({
      mutationFn: async () => {
        await api.del(apiPath`/tasks/${taskId}`);
        void client.invalidateQueries({ queryKey: taskQueries.list().queryKey });
      },
    }),
  };
}

export type TaskActions = ReturnType<typeof useTaskActions>;
