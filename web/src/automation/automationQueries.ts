import { queryOptions } from "@tanstack/react-query";
import { api } from "../api/index.ts";
import type { RestGet } from "../state/index.ts";
import type { Workflow } from "./workflowRecords.ts";

export const WORKFLOW_POLL_MS = 3000;

/** The automation page's server data, one key per tab. */
export const automationQueries = {
  workflows: (get: RestGet = api.get, pollMs: number = WORKFLOW_POLL_MS) =>
    queryOptions({
      queryKey: ["automation", "workflows"] as const,
      queryFn: () => get<{ workflows?: Workflow[] }>("/workflows"),
      refetchInterval: pollMs,
    }),
};
