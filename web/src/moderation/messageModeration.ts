import { useQuery } from "@tanstack/react-query";
import { sessionQueries, useClientDeps, useMe, type AuthConfig, type Me } from "../state/index.ts";

/** The role the signed-in member holds in the current workspace, if any. */
export function currentRole(me: Me | null | undefined): string | null {
  if (me == null) return null;
  return me.workspaces.find((workspace) => workspace.id === me.workspaceId)?.role ?? null;
}

/** Whether an admin of a moderated server may delete other people's messages. */
export function canModerateMessages(config: AuthConfig | null | undefined, role: string | null | undefined): boolean {
  const memberPolicy = (config as { memberPolicy?: unknown } | null | undefined)?.memberPolicy;
  return memberPolicy === "moderated" && role === "admin";
}

/** `canModerateMessages` for the signed-in member and the server's account configuration. */
export function useCanModerateMessages(): boolean {
  const { api } = useClientDeps();
  const me = useMe();
  const config = useQuery({ ...sessionQueries.authConfig(api.get), staleTime: Infinity });
  return canModerateMessages(config.data, currentRole(me.data));
}
