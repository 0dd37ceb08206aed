import type { InferDataFromTag, QueryClient, QueryKey } from "@tanstack/react-query";

/**
 * Fetches the queries whose keys begin with `queryKey` (only that one if `exact`) anew after the
 * server announced a change to them. An invalidation alone joins a first fetch already under way
 * instead of starting another, and that fetch may have been answered before the change: its copy
 * would then stand as current until something else refetched. So whatever fetch runs is dropped
 * and a new one started.
 */
export async function refetchChanged(client: QueryClient, queryKey: QueryKey, { exact = false } = {}): Promise<void> {
  await client.cancelQueries({ queryKey, exact });
  await client.invalidateQueries({ queryKey, exact });
}

/**
 * Folds an announced change into the cached value of `queryKey`. While a fetch of it runs, its
 * answer may predate the change and would overwrite the fold, so it is fetched anew instead.
 */
export function foldChange<TKey extends QueryKey>(
  client: QueryClient,
  queryKey: TKey,
  fold: (cached: InferDataFromTag<unknown, TKey> | undefined) => InferDataFromTag<unknown, TKey> | undefined,
): void {
  client.setQueryData<unknown, TKey>(queryKey, fold);
  if (client.isFetching({ queryKey, exact: true }) > 0) void refetchChanged(client, queryKey, { exact: true });
}
