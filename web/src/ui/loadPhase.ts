/** The parts of a server query that tell whether its data may be shown. */
export interface LoadingQuery {
  readonly isPending: boolean;
  readonly isError: boolean;
}

export type LoadPhase = "loading" | "failed" | "loaded";

/**
 * Where a list stands. A failure wins over data kept from an earlier answer,
 * so a list whose last request failed never passes for the current one; only
 * a loaded list may say that it is empty.
 */
export function loadPhase(query: LoadingQuery): LoadPhase {
  if (query.isError) return "failed";
  return query.isPending ? "loading" : "loaded";
}
