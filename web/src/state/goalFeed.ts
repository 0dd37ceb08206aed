import type { QueryClient } from "@tanstack/react-query";
import type { BusListener } from "../live/busEvents.ts";
import { isLiveEvent } from "../live/events.ts";
import { foldChange, refetchChanged } from "./liveChange.ts";
import { withoutId, withPrepended, withReplaced } from "./recordLists.ts";
import { hasId } from "./serverRecords.ts";
import { isTaskEvent } from "./taskFeed.ts";
import { goalQueries } from "./workQueries.ts";

/**
 * Folds new, changed and deleted goals into the cached goals list, and
 * refetches it when a goal changed without its record or any task changed
 * (a goal's progress follows its tasks).
 */
export function goalListListener(client: QueryClient): BusListener {
  const key = goalQueries.list().queryKey;
  const refetch = () => void refetchChanged(client, key);
  return (event) => {
    if (isLiveEvent(event, "goal.new")) {
      const { goal } = event;
      if (!hasId(goal)) return;
      foldChange(client, key, (list) =>
        // The planning mode is not known yet: absent counts as the server's default.
        list === undefined ? { goals: [goal], autoPlan: undefined } : { ...list, goals: withPrepended(list.goals, goal) },
      );
    } else if (isLiveEvent(event, "goal.updated")) {
      const { goal } = event;
      if (hasId(goal)) foldChange(client, key, (list) => list && { ...list, goals: withReplaced(list.goals, goal) });
      else refetch();
    } else if (isLiveEvent(event, "goal.deleted")) {
      const { goalId } = event;
      foldChange(client, key, (list) => list && { ...list, goals: withoutId(list.goals, goalId) });
    } else if (isTaskEvent(event)) {
      refetch();
    }
  };
}
