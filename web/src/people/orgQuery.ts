import { queryOptions, useQuery } from "@tanstack/react-query";
import { useClientDeps, type RestGet } from "../state/index.ts";
import type { OrgNodeRecord } from "./orgTree.ts";

export const orgQueryKey = ["org"] as const;

export function orgQuery(get: RestGet, enabled = true) {
  return queryOptions({
    queryKey: orgQueryKey,
    queryFn: () => get<{ nodes: OrgNodeRecord[] }>("/org"),
    enabled,
    staleTime: 15_000,
  });
}

/** The reporting lines of the team; idle while not enabled. */
export function useOrg(enabled = true) {
  const { api } = useClientDeps();
  return useQuery(orgQuery(api.get, enabled));
}

/** The server's code of a failed call, as it came. */
export function failureCode(error: unknown): string {
  return error instanceof Error && error.message !== "" ? error.message : "request_failed";
}
