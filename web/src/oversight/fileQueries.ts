import { queryOptions } from "@tanstack/react-query";
import { api, type Api } from "../api/index.ts";

/** Every file attached to a message or a task comment. */
export const fileQueries = {
  list: (get: Api["get"] = api.get) =>
    queryOptions({
      queryKey: ["files"] as const,
      queryFn: () => get("/files"),
      refetchOnWindowFocus: true,
    }),
};
