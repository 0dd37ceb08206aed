import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { useClientDeps } from "./clientDeps.ts";
import { goalListListener } from "./goalFeed.ts";
import { useCacheFeed } from "./liveFeed.ts";
import { presentId, type OptionalId } from "./peopleQueries.ts";
import { taskDetailListener, taskListListener } from "./taskFeed.ts";
import { goalQueries, taskQueries } from "./workQueries.ts";

/** Every task (all pages), kept current by the live task events. */
export function useTasks() {
  const { api } = useClientDeps();
  const options = taskQueries.list(api.get);
  useCacheFeed(options.queryKey, taskListListener);
  return useQuery(options);
}

/** One task with its comments, kept current by its live events; idle without an id. */
export function useTask(taskId: OptionalId) {
  const { api } = useClientDeps();
  const options = taskQueries.detail(taskId, api.get);
  useCacheFeed(options.queryKey, presentId(taskId) ? (client) => taskDetailListener(client, taskId) : null);
  return useQuery(options);
}

/** A task's deliverables; idle without an id. */
export function useTaskArtifacts(taskId: OptionalId) {
  const { api } = useClientDeps();
  return useQuery(taskQueries.artifacts(taskId, api.get));
}

/** Uploads one file as a deliverable of the task, then refetches its deliverables. */
export function useUploadTaskArtifact(taskId: string) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  return useMutation({
    mutationFn: async (file: Blob) => api.upload(apiPath`/tasks/${taskId}/artifacts`, file),
    onSuccess: () => client.invalidateQueries({ queryKey: taskQueries.artifacts(taskId).queryKey }),
  });
}

/** Deletes one deliverable (by id) of the task, then refetches its deliverables. */
export function useDeleteTaskArtifact(taskId: string) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  return useMutation({
    mutationFn: async (artifactId: string) => api.del(apiPath`/tasks/${taskId}/artifacts/${artifactId}`),
    onSuccess: () => client.invalidateQueries({ queryKey: taskQueries.artifacts(taskId).queryKey }),
  });
}

/** Every goal (all pages) with the planning mode, kept current by the live goal and task events. */
export function useGoals() {
  const { api } = useClientDeps();
  const options = goalQueries.list(api.get);
  useCacheFeed(options.queryKey, goalListListener);
  return useQuery(options);
}
