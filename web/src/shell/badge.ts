import type { Conversation } from "../state/types.ts";

export type BadgeConversation = Pick<Conversation, "kind" | "muted" | "archived"> &
  Partial<Pick<Conversation, "unreadCount" | "unreadMentions">>;

/** What the user still has to read: unread direct messages plus unread mentions in channels. */
export function badgeCount(conversations: readonly BadgeConversation[]): number {
  let count = 0;
  for (const conversation of conversations) {
    if (conversation.muted || conversation.archived) continue;
    count += conversation.kind === "dm" ? (conversation.unreadCount ?? 0) : (conversation.unreadMentions ?? 0);
  }
  return count;
}

/**
 * Sends the badge only when the count differs from the last one sent. A failed send
 * still counts as sent, so the same number is not retried until it changes.
 */
export function createBadgeSender(send: (count: number) => Promise<unknown>): (count: number) => void {
  let lastSent: number | null = null;
  return (count) => {
    if (count === lastSent) return;
    lastSent = count;
    send(count).catch(() => undefined);
  };
}
