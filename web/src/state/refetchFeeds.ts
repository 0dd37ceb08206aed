import type { QueryClient } from "@tanstack/react-query";
import type { BusListener } from "../live/busEvents.ts";
import { isLiveEvent } from "../live/events.ts";
import { analyticsQueries, inboxQueries } from "./inboxQueries.ts";
import { refetchChanged } from "./liveChange.ts";
import { isTaskEvent } from "./taskFeed.ts";

/** Refetches the approval requests when one is made or decided. */
export function approvalsListener(client: QueryClient): BusListener {
  const key = inboxQueries.approvals().queryKey;
  return (event) => {
    if (isLiveEvent(event, "approval.new") || isLiveEvent(event, "approval.decided")) {
      void refetchChanged(client, key);
    }
  };
}

/** Refetches every analytics report when a run finishes or a task changes. */
export function analyticsListener(client: QueryClient): BusListener {
  return (event) => {
    if (isLiveEvent(event, "agent.run.finished") || isTaskEvent(event)) {
      void refetchChanged(client, analyticsQueries.allKey);
    }
  };
}
