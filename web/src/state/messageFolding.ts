import type { QueryClient } from "@tanstack/react-query";
import type { BusListener } from "../live/busEvents.ts";
import { isLiveEvent, type LiveEvent } from "../live/events.ts";
import { conversationQueries } from "./conversationQueries.ts";
import { cachedMessage } from "./liveMessage.ts";
import { updateMessages, type MessagesEdit } from "./messageCache.ts";
import { appendMessage, editMessage, removeMessage } from "./messageEdits.ts";
import { messagesKey } from "./messagePages.ts";

/** The cache edit that `event` makes to the list of (`conversationId`, `parentId`), or null for none. */
function listEdit(event: LiveEvent, parentId: string | null): MessagesEdit | null {
  if (isLiveEvent(event, "message.new")) {
    const message = cachedMessage(event.message);
    if (message === null) return null;
    const thread = message.parentId || null;
    if (thread === parentId) return (data) => appendMessage(data, message);
    // A reply shows on the root list as its root's reply count.
    if (parentId === null && thread !== null) {
      return (data) => editMessage(data, thread, (root) => ({ ...root, replyCount: root.replyCount + 1 }));
    }
    return null;
  }
  if (isLiveEvent(event, "message.edited")) {
    const { bodyMd, editedAt } = event;
    return (data) => editMessage(data, event.messageId, (message) => ({ ...message, bodyMd, editedAt }));
  }
  if (isLiveEvent(event, "message.deleted")) {
    return (data) => removeMessage(data, event.messageId);
  }
  if (isLiveEvent(event, "reaction.toggled")) {
    const { emoji, memberId, added } = event;
    return (data) =>
      editMessage(data, event.messageId, (message) => {
        const others = message.reactions.filter((r) => r.emoji !== emoji || r.memberId !== memberId);
        return { ...message, reactions: added ? [...others, { emoji, memberId }] : others };
      });
  }
  if (isLiveEvent(event, "message.pinned")) {
    const pinnedAt = event.pinnedAt ?? null;
    const pinnedBy = pinnedAt === null ? null : (event.memberId ?? null);
    return (data) => editMessage(data, event.messageId, (message) => ({ ...message, pinnedAt, pinnedBy }));
  }
  return null;
}

/** Events after which the conversation's pins are fetched again. */
function changesPins(event: LiveEvent): boolean {
  return event.type === "message.deleted" || event.type === "message.pinned";
}

/**
 * Folds the live message events of one conversation into its cached list
 * (the root list for a null `parentId`, else that thread's replies). One
 * listener per list and cache (see `shareBusListener`): a reply-count
 * increment must not run once per view that shows the list.
 */
export function messageListListener(client: QueryClient, conversationId: string, parentId: string | null): BusListener {
  const key = messagesKey(conversationId, parentId);
  return (event) => {
    if ((event as { conversationId?: unknown }).conversationId !== conversationId) return;
    const edit = listEdit(event, parentId);
    if (edit !== null) updateMessages(client, key, edit);
    if (changesPins(event)) {
      // Root and thread lists both ask; one refetch serves them.
      void client.invalidateQueries(
        { queryKey: conversationQueries.pins(conversationId).queryKey },
        { cancelRefetch: false },
      );
    }
  };
}
