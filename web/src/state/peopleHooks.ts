import { useQuery } from "@tanstack/react-query";
import { useClientDeps } from "./clientDeps.ts";
import { agentQueries, memberQueries, type OptionalId } from "./peopleQueries.ts";

/** The team's people (`humans`) and agents. */
export function useMembers() {
  const { api } = useClientDeps();
  return useQuery(memberQueries.list(api.get));
}

/** A workspace's members with their roles; idle without an id. */
export function useWorkspaceMembers(workspaceId: OptionalId) {
  const { api } = useClientDeps();
  return useQuery(memberQueries.workspace(workspaceId, api.get));
}

/** The open e-mail invitations. */
export function useInvites() {
  const { api } = useClientDeps();
  return useQuery(memberQueries.invites(api.get));
}

export function useAgents() {
  const { api } = useClientDeps();
  return useQuery(agentQueries.list(api.get));
}

/** One agent with its channels and recent runs; idle without an id. */
export function useAgent(agentId: OptionalId) {
  const { api } = useClientDeps();
  return useQuery(agentQueries.detail(agentId, api.get));
}
