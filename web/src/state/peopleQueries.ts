import { queryOptions, skipToken } from "@tanstack/react-query";
import { api, apiPath } from "../api/index.ts";
import type { ServerRecord } from "../live/events.ts";
import type { RestGet } from "./clientDeps.ts";
import type { MembersReply, OrgChart } from "./serverRecords.ts";

/** An id that is present and not empty; the queries that need one stay idle otherwise. */
export type OptionalId = string | null | undefined;

export function presentId(id: OptionalId): id is string {
  return id !== undefined && id !== null && id !== "";
}

/** The team's people and agents, a workspace's member list and the open invitations. */
export const memberQueries = {
  list: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["members"] as const,
      queryFn: () => get<MembersReply>("/members"),
      staleTime: 15_000,
    }),

  /** Only with an id. */
  workspace: (workspaceId: OptionalId, get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["workspace-members", workspaceId] as const,
      queryFn: presentId(workspaceId) ? () => get<ServerRecord>(apiPath`/workspaces/${workspaceId}/members`) : skipToken,
      staleTime: 15_000,
    }),

  invites: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["invites"] as const,
      queryFn: () => get<ServerRecord>("/auth/invites"),
      staleTime: 15_000,
    }),

  /** The reporting lines of the team. */
  org: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["org"] as const,
      queryFn: () => get<OrgChart>("/org"),
      staleTime: 15_000,
    }),
};

/** The agent list and one agent's detail. */
export const agentQueries = {
  list: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["agents"] as const,
      queryFn: () => get<ServerRecord>("/agents"),
      staleTime: 10_000,
    }),

  /** Only with an id. */
  detail: (agentId: OptionalId, get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["agent", agentId] as const,
      queryFn: presentId(agentId) ? () => get<ServerRecord>(apiPath`/agents/${agentId}`) : skipToken,
      staleTime: 10_000,
    }),
};
