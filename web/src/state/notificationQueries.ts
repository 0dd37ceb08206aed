import { queryOptions } from "@tanstack/react-query";
import { api } from "../api/index.ts";
import type { RestGet } from "./clientDeps.ts";
import type { NotificationList } from "./serverRecords.ts";

/** The newest notifications of the signed-in member. */
export const notificationQueries = {
  list: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["notifications"] as const,
      queryFn: () => get<NotificationList>("/notifications?limit=30"),
      staleTime: 15_000,
    }),
};
