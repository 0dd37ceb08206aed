import type { QueryClient } from "@tanstack/react-query";
import type { BusListener } from "../live/busEvents.ts";
import { isLiveEvent } from "../live/events.ts";
import { foldChange } from "./liveChange.ts";
import { notificationQueries } from "./notificationQueries.ts";
import { withPrepended } from "./recordLists.ts";
import { hasId, type NotificationRecord } from "./serverRecords.ts";

function isUnread(notification: NotificationRecord): boolean {
  return typeof notification.readAt !== "string" || notification.readAt === "";
}

/**
 * Sets `readAt` on the cached unread notifications that `matches` selects;
 * notifications already read keep their time. A fetch under way, which may predate the marks, is
 * started anew.
 */
export function markCachedRead(client: QueryClient, matches: (notification: NotificationRecord) => boolean, readAt: string): void {
  foldChange(client, notificationQueries.list().queryKey, (list) => {
    if (list === undefined) return list;
    const notifications = list.notifications.map((notification) =>
      isUnread(notification) && matches(notification) ? { ...notification, readAt } : notification,
    );
    const changed = notifications.some((notification, index) => notification !== list.notifications[index]);
    return changed ? { ...list, notifications } : list;
  });
}

/** Folds new notifications and read marks into the cached list; fetches only to replace a fetch under way. */
export function notificationListener(client: QueryClient): BusListener {
  const key = notificationQueries.list().queryKey;
  return (event) => {
    if (isLiveEvent(event, "notification.new")) {
      const { notification } = event;
      if (!hasId(notification)) return;
      foldChange(client, key, (list) =>
        list === undefined
          ? { notifications: [notification], hasMore: false, nextBefore: null }
          : { ...list, notifications: withPrepended(list.notifications, notification) },
      );
    } else if (isLiveEvent(event, "notification.read")) {
      const { notificationId } = event;
      markCachedRead(
        client,
        notificationId === null ? () => true : (notification) => notification.id === notificationId,
        new Date().toISOString(),
      );
    }
  };
}
