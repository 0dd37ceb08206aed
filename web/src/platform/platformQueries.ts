import { queryOptions } from "@tanstack/react-query";
import { api } from "../api/index.ts";
import type { RestGet } from "../state/index.ts";
import type { DecisionRecord } from "./decisionRules.ts";

/** The platform page's server data, one key per section. */
export const platformQueries = {
  decisions: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["platform", "decisions"] as const,
      queryFn: () => get<{ decisions?: DecisionRecord[] }>("/decisions"),
    }),
};
