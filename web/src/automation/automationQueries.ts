import { queryOptions } from "@tanstack/react-query";
import { api } from "../api/index.ts";
import type { RestGet } from "../state/index.ts";
import { connectorsOf, type ModelRoutingReply } from "./connectorRecords.ts";
import { workflowsOf } from "./workflowRecords.ts";

export const WORKFLOW_POLL_MS = 3000;

/** The automation page's server data, one key per tab. */
export const automationQueries = {
  workflows: (get: RestGet = api.get, pollMs: number = WORKFLOW_POLL_MS) =>
    queryOptions({
      queryKey: ["automation", "workflows"] as const,
      queryFn: async () => workflowsOf(await get("/workflows")),
      refetchInterval: pollMs,
    }),

  connectors: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["automation", "connectors"] as const,
      queryFn: async () => connectorsOf(await get("/connectors")),
    }),

  models: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["automation", "models"] as const,
      queryFn: () => get<ModelRoutingReply>("/model-routing?days=30"),
    }),
};
