import { QueryClient } from "@tanstack/query-core";

/** A server-state cache with the page's settings: no refetch when the window regains focus. */
export function createQueryClient(): QueryClient {
  return new QueryClient({ defaultOptions: { queries: { refetchOnWindowFocus: false } } });
}

/** The page's one server-state cache. */
export const queryClient: QueryClient = createQueryClient();
