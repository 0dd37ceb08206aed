import { queryOptions } from "@tanstack/react-query";
import { api } from "../api/index.ts";
import type { RestGet } from "../state/index.ts";
import type { DecisionRecord } from "./decisionRules.ts";
import type { PrRoom } from "./prRooms.ts";

/** The platform page's server data, one key per section. */
export const platformQueries = {
  decisions: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["platform", "decisions"] as const,
      queryFn: () => get<{ decisions?: DecisionRecord[] }>("/decisions"),
    }),

  prRooms: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["platform", "pr-rooms"] as const,
      queryFn: () => get<{ rooms?: PrRoom[] }>("/pr-rooms"),
    }),
};
