import type { QueryClient } from "@tanstack/react-query";
import { conversationQueries } from "./conversationQueries.ts";
import { foldChange } from "./liveChange.ts";
import type { Conversation, Message } from "./types.ts";

// A fetch of the list under way may have been answered before the change: foldChange fetches anew.
function updateConversation(client: QueryClient, conversationId: string, change: (conversation: Conversation) => Conversation): void {
  foldChange(client, conversationQueries.list().queryKey, (list) =>
    list?.some((conversation) => conversation.id === conversationId)
      ? list.map((conversation) => (conversation.id === conversationId ? change(conversation) : conversation))
      : list,
  );
}

/** Clears the unread counters of a conversation in the cached list. */
export function zeroUnread(client: QueryClient, conversationId: string): void {
  updateConversation(client, conversationId, (conversation) =>
    conversation.unreadCount === 0 && conversation.unreadMentions === 0
      ? conversation
      : { ...conversation, unreadCount: 0, unreadMentions: 0 },
  );
}

/**
 * Counts a new message in its conversation's unread counters, unless it is a
 * thread reply, the conversation is muted, or the message is the signed-in
 * member's own (`myMemberId`, null while unknown).
 */
export function countNewMessage(
  client: QueryClient,
  conversationId: string,
  message: Message,
  myMemberId: string | null,
  nowIso: string,
): void {
  if (message.parentId || (myMemberId !== null && message.memberId === myMemberId)) return;
  const mentionsMe = myMemberId !== null && message.mentions.includes(myMemberId);
  updateConversation(client, conversationId, (conversation) =>
    conversation.muted
      ? conversation
      : {
          ...conversation,
          unreadCount: conversation.unreadCount + 1,
          unreadMentions: conversation.unreadMentions + (mentionsMe ? 1 : 0),
          lastMessageAt: nowIso,
        },
  );
}
