import { useQuery } from "@tanstack/react-query";
import { memberQueries, useClientDeps } from "../state/index.ts";

/** The reporting lines of the team; idle while not enabled. */
export function useOrg(enabled = true) {
  const { api } = useClientDeps();
  return useQuery({ ...memberQueries.org(api.get), enabled });
}

/** The server's code of a failed call, as it came. */
export function failureCode(error: unknown): string {
  return error instanceof Error && error.message !== "" ? error.message : "request_failed";
}
