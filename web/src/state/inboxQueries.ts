import { queryOptions } from "@tanstack/react-query";
import { api } from "../api/index.ts";
import type { ServerRecord } from "../live/events.ts";
import type { RestGet } from "./clientDeps.ts";

/** How often the needs-you inbox is asked again while shown. */
const NEEDS_YOU_POLL_MS = 5_000;

/** The approval requests and the needs-you inbox: what waits on a person. */
export const inboxQueries = {
  approvals: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["approvals"] as const,
      queryFn: () => get<ServerRecord>("/approvals"),
      staleTime: 10_000,
    }),

  needsYou: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["needs-you"] as const,
      queryFn: () => get<ServerRecord>("/needs-you"),
      refetchInterval: NEEDS_YOU_POLL_MS,
    }),
};

const ANALYTICS_KEY = ["analytics"] as const;

/** The analytics report over the last `days` days. */
export const analyticsQueries = {
  /** The prefix of every report's key, for refetching them all. */
  allKey: ANALYTICS_KEY,

  report: (days: number, get: RestGet = api.get) =>
    queryOptions({
      queryKey: [...ANALYTICS_KEY, days] as const,
      queryFn: () => get<ServerRecord>(`/analytics?${new URLSearchParams({ days: String(days) }).toString()}`),
      staleTime: 15_000,
    }),
};
