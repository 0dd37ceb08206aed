import { queryOptions } from "@tanstack/react-query";
import { api, apiPath, type Api } from "../api/index.ts";

/** One agent's skills and one skill's Markdown. */
export const skillQueries = {
  list: (agentId: string, get: Api["get"] = api.get) =>
    queryOptions({
      queryKey: ["agent-skills", agentId] as const,
      queryFn: () => get(apiPath`/agents/${agentId}/skills`),
    }),
  detail: (agentId: string, name: string, get: Api["get"] = api.get, enabled = true) =>
    queryOptions({
      queryKey: ["agent-skill", agentId, name] as const,
      queryFn: async () => {
        const reply = await get<{ markdown?: unknown }>(apiPath`/agents/${agentId}/skills/${name}`);
        return typeof reply.markdown === "string" ? reply.markdown : "";
      },
      enabled,
    }),
};
