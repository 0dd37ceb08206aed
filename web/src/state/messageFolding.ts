import type { QueryClient } from "@tanstack/react-query";
import type { BusListener } from "../live/busEvents.ts";
import { isLiveEvent, type LiveEvent } from "../live/events.ts";
import { conversationQueries } from "./conversationQueries.ts";
import { cachedMessage } from "./liveMessage.ts";
import { updateMessages, type MessagesEdit } from "./messageCache.ts";
import { appendMessage, editMessage, flattenMessages, removeMessage } from "./messageEdits.ts";
import { messagesKey } from "./messagePages.ts";
import type { Message, MessagesData } from "./types.ts";

/**
 * A reply counted on its root once: the count goes up on the root exactly as
 * it was cached when the reply arrived (also when a cancelled fetch put that
 * root back). Any other root is left alone: the one already counted, one
 * changed since, or one fetched meanwhile, whose count the server made.
 */
function countReplyOnce(rootId: string, cachedRoot: Message | undefined): MessagesEdit {
  if (cachedRoot === undefined) return (data) => data;
  const counted = { ...cachedRoot, replyCount: cachedRoot.replyCount + 1 };
  return (data) => editMessage(data, rootId, (root) => (root === cachedRoot ? counted : root));
}

/**
 * The cache edit that `event` makes to the list of (`conversationId`,
 * `parentId`), cached as `cached` when it arrived, or null for none.
 */
function listEdit(event: LiveEvent, parentId: string | null, cached: MessagesData | undefined): MessagesEdit | null {
  if (isLiveEvent(event, "message.new")) {
    const message = cachedMessage(event.message);
    if (message === null) return null;
    const thread = message.parentId || null;
    if (thread === parentId) return (data) => appendMessage(data, message);
    // A reply shows on the root list as its root's reply count.
    if (parentId === null && thread !== null) {
      return countReplyOnce(
        thread,
        flattenMessages(cached).find((row) => row.id === thread),
      );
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
    const edit = listEdit(event, parentId, client.getQueryData<MessagesData>(key));
    if (edit !== null) updateMessages(client, key, edit);
    if (changesPins(event)) {
      // Root and thread lists both ask; one refetch serves them.
      void client.invalidateQueries({ queryKey: conversationQueries.pins(conversationId).queryKey }, { cancelRefetch: false });
    }
  };
}
