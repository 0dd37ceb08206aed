import { queryOptions, skipToken } from "@tanstack/react-query";
import { api, apiPath, isNotFound } from "../api/index.ts";
import type { ServerRecord } from "../live/events.ts";
import type { RestGet } from "./clientDeps.ts";
import { drainPages } from "./drainPages.ts";
import { presentId, type OptionalId } from "./peopleQueries.ts";
import type { GoalList, IdRecord, TaskDetail, TaskList } from "./serverRecords.ts";

/** One task in full; null when the server has no such task (an unknown id, or deleted). */
async function fetchTaskDetail(get: RestGet, taskId: string): Promise<TaskDetail | null> {
  try {
    return await get<TaskDetail>(apiPath`/tasks/${taskId}`);
  } catch (error) {
    if (isNotFound(error)) return null;
    throw error;
  }
}

/** The task list (every page), one task with its comments, and a task's deliverables. */
export const taskQueries = {
  list: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["tasks"] as const,
      queryFn: async (): Promise<TaskList> => ({
        tasks: (await drainPages("/tasks", "tasks", get)).items as IdRecord[],
      }),
      staleTime: 15_000,
    }),

  /** Only with an id. */
  detail: (taskId: OptionalId, get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["task", taskId] as const,
      queryFn: presentId(taskId) ? () => fetchTaskDetail(get, taskId) : skipToken,
      staleTime: 10_000,
    }),

  /** Only with an id. */
  artifacts: (taskId: OptionalId, get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["task-artifacts", taskId] as const,
      queryFn: presentId(taskId) ? () => get<ServerRecord>(apiPath`/tasks/${taskId}/artifacts`) : skipToken,
      staleTime: 10_000,
    }),
};

/**
 * The keys of a task's saves: comment, subtask and link creation share one, so while one runs
 * the others send nothing; label changes share another and go one after another.
 */
export const taskSaves = {
  creation: (taskId: string) => ["task", taskId, "creation"] as const,
  labels: (taskId: string) => ["task", taskId, "labels"] as const,
};

/** The goals list (every page). */
export const goalQueries = {
  list: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["goals"] as const,
      queryFn: async (): Promise<GoalList> => {
        const { items, last } = await drainPages("/goals", "goals", get);
        return { goals: items as IdRecord[], autoPlan: last["autoPlan"] };
      },
      staleTime: 15_000,
    }),
};
