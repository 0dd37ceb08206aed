import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { useClientDeps } from "./clientDeps.ts";
import type { TaskDetail } from "./serverRecords.ts";
import { labelChangeKey, labelsAfter, labelsUndone, type LabelChange } from "./taskLabels.ts";
import { useSave, type Save } from "./useSave.ts";
import { taskQueries, taskSaves } from "./workQueries.ts";

function labelsOf(detail: TaskDetail | null | undefined): string[] {
  const labels = (detail?.["task"] as { labels?: unknown } | undefined)?.labels;
  return Array.isArray(labels) ? labels.filter((label): label is string => typeof label === "string") : [];
}

function setCachedLabels(client: QueryClient, taskId: string, change: (labels: string[]) => string[]): void {
  // A task not loaded, or gone, has no labels to change.
  client.setQueryData(taskQueries.detail(taskId).queryKey, (detail) =>
    detail === undefined || detail === null
      ? detail
      : { ...detail, task: { ...(detail["task"] as object), labels: change(labelsOf(detail)) } },
  );
}

/**
 * Adds and removes a task's labels. The server takes the whole list, so the changes go one after
 * another, in order, and each is made to the latest list when its turn comes: it shows in the
 * cached task at once and is sent; a failed one is taken back out. Two quick changes both hold.
 * Once the last change has settled, the task and the board's list are fetched again.
 */
export function useTaskLabels(taskId: string): Save<LabelChange, unknown> {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const detailKey = taskQueries.detail(taskId).queryKey;
  const mutationKey = taskSaves.labels(taskId);
  return useSave({
    mutationKey,
    itemOf: labelChangeKey,
    scope: { id: mutationKey.join("/") },
    mutationFn: async (change: LabelChange) => {
      // A refetch under way would bring back the list as it was before this change.
      await client.cancelQueries({ queryKey: detailKey });
      const before = labelsOf(client.getQueryData(detailKey));
      const labels = labelsAfter(before, change);
      setCachedLabels(client, taskId, () => labels);
      try {
        return await api.put(apiPath`/tasks/${taskId}/labels`, { labels });
      } catch (error) {
        setCachedLabels(client, taskId, (latest) => labelsUndone(latest, change, before));
        throw error;
      }
    },
    onSettled: async () => {
      // This change still counts as running here.
      if (client.isMutating({ mutationKey }) > 1) return;
      await Promise.all([
        client.invalidateQueries({ queryKey: detailKey }),
        client.invalidateQueries({ queryKey: taskQueries.list().queryKey }),
      ]);
    },
  });
}
