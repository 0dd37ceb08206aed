import { queryOptions } from "@tanstack/react-query";
import { api } from "../api/index.ts";
import type { RestGet } from "../state/index.ts";

/** The workspace's board stages; the platform page's stage settings share this key. */
export const boardQueries = {
  stages: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["platform", "stages"] as const,
      queryFn: () => get("/board-stages"),
      staleTime: 30_000,
    }),
};
