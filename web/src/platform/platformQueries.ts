import { queryOptions } from "@tanstack/react-query";
import { api } from "../api/index.ts";
import type { RestGet } from "../state/index.ts";
import type { AppPreview } from "./apps.ts";
import type { TeamBlueprint } from "./blueprints.ts";
import type { DecisionRecord } from "./decisionRules.ts";
import { enterpriseOverviewOf } from "./enterprise.ts";
import type { PrRoom } from "./prRooms.ts";
import { activeRunsOf } from "./runControl.ts";

export const APPS_POLL_MS = 5000;
export const ACTIVE_RUNS_POLL_MS = 2000;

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

  blueprints: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["platform", "blueprints"] as const,
      queryFn: () => get<{ blueprints?: TeamBlueprint[] }>("/team-blueprints"),
    }),

  activeRuns: (get: RestGet = api.get, pollMs: number = ACTIVE_RUNS_POLL_MS) =>
    queryOptions({
      queryKey: ["platform", "active-runs"] as const,
      queryFn: async () => activeRunsOf(await get("/active-runs")),
      refetchInterval: pollMs,
    }),

  enterprise: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["platform", "enterprise"] as const,
      queryFn: async () => enterpriseOverviewOf(await get("/enterprise")),
    }),
};
