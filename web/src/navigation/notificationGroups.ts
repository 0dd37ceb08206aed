import type { NotificationRecord } from "../state/index.ts";

/** Notifications about the same conversation or task, gathered into one entry. */
export interface NotificationGroup {
  key: string;
  /** The group's first notification in list order (the list is newest first). */
  latest: NotificationRecord;
  items: NotificationRecord[];
  total: number;
  unread: number;
}

function presentText(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** "c:" and the conversation id, else "t:" and the task id, else "n:" and the notification's own id. */
export function notificationGroupKey(notification: NotificationRecord): string {
  const conversationId = presentText(notification.conversationId);
  if (conversationId !== null) return `c:${conversationId}`;
  const taskId = presentText(notification["taskId"]);
  if (taskId !== null) return `t:${taskId}`;
  return `n:${notification.id}`;
}

function createdTime(notification: NotificationRecord): number {
  const created = notification["createdAt"];
  const time = typeof created === "string" ? Date.parse(created) : NaN;
  return Number.isNaN(time) ? -Infinity : time;
}

/** Groups in order of first appearance, then the newest latest notification first. */
export function groupNotifications(notifications: readonly NotificationRecord[]): NotificationGroup[] {
  const groups = new Map<string, NotificationGroup>();
  for (const notification of notifications) {
    const key = notificationGroupKey(notification);
    const unread = notification.readAt == null ? 1 : 0;
    const group = groups.get(key);
    if (group === undefined) {
      groups.set(key, { key, latest: notification, items: [notification], total: 1, unread });
    } else {
      group.items.push(notification);
      group.total += 1;
      group.unread += unread;
    }
  }
  // A stable sort keeps the order of first appearance among equal times.
  return [...groups.values()].sort((a, b) => createdTime(b.latest) - createdTime(a.latest));
}

/** The bell's badge: the unread groups, "99+" above 99, nothing at 0. */
export function bellBadge(groups: readonly NotificationGroup[]): string {
  const unread = groups.filter((group) => group.unread > 0).length;
  if (unread === 0) return "";
  return unread > 99 ? "99+" : String(unread);
}

/** What opening a group does: which read call it makes (if any) and where it goes. */
export type ReadCall = { kind: "conversation"; conversationId: string } | { kind: "items"; ids: string[] } | null;

export function readCallFor(group: NotificationGroup): ReadCall {
  if (group.unread === 0) return null;
  if (group.key.startsWith("c:")) return { kind: "conversation", conversationId: group.key.slice(2) };
  return { kind: "items", ids: group.items.filter((item) => item.readAt == null).map((item) => item.id) };
}
