import { queryOptions } from "@tanstack/react-query";
import { api } from "../api/index.ts";
import type { RestGet } from "../state/index.ts";
import type { AppPreview } from "./apps.ts";
import type { DecisionRecord } from "./decisionRules.ts";
import type { PrRoom } from "./prRooms.ts";

export const APPS_POLL_MS = 5000;

/** The platform page's server data, one key per section. */
export const platformQueries = {
  decisions: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["platform", "decisions"] as const,
      queryFn: () => get<{ decisions?: DecisionRecord[] }>("/decisions"),
    }),

  apps: (get: RestGet = api.get, pollMs: number = APPS_POLL_MS) =>
    queryOptions({
      queryKey: ["platform", "apps"] as const,
      queryFn: () => get<{ apps?: AppPreview[] }>("/apps"),
      refetchInterval: pollMs,
    }),

  prRooms: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["platform", "pr-rooms"] as const,
      queryFn: () => get<{ rooms?: PrRoom[] }>("/pr-rooms"),
    }),
};
