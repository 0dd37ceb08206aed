import { useQuery } from "@tanstack/react-query";
import { useClientDeps } from "./clientDeps.ts";
import { analyticsQueries, inboxQueries } from "./inboxQueries.ts";
import { useCacheFeed } from "./liveFeed.ts";
import { analyticsListener, approvalsListener } from "./refetchFeeds.ts";

/** The pending approval requests, refetched when one is made or decided. */
export function useApprovals() {
  const { api } = useClientDeps();
  const options = inboxQueries.approvals(api.get);
  useCacheFeed(options.queryKey, approvalsListener);
  return useQuery(options);
}

/** Everything that waits on a person, asked again every 5 s while shown. */
export function useNeedsYou() {
  const { api } = useClientDeps();
  return useQuery(inboxQueries.needsYou(api.get));
}

/** The analytics report over `days` days, refetched when runs finish or tasks change. */
export function useAnalytics(days: number) {
  const { api } = useClientDeps();
  useCacheFeed(analyticsQueries.allKey, analyticsListener);
  return useQuery(analyticsQueries.report(days, api.get));
}
