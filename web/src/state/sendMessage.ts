import { useMutation, useQueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { useClientDeps } from "./clientDeps.ts";
import { updateMessages } from "./messageCache.ts";
import { appendMessage, removeMessage } from "./messageEdits.ts";
import { messagesKey } from "./messagePages.ts";
import type { Message } from "./types.ts";

/** What the composer sends. */
export interface NewMessage {
  bodyMd: string;
  /** Attachment records as the composer holds them. */
  attachments?: unknown[];
}

/** The row shown while a send is under way; its id begins "tmp_" and it has no `seq`. */
export function optimisticRow(conversationId: string, parentId: string | null, message: NewMessage, now: Date = new Date()): Message {
  return {
    id: `tmp_${Math.random().toString(36).slice(2)}`,
    conversationId,
    memberId: "me",
    parentId,
    bodyMd: message.bodyMd,
    attachmentsJson: message.attachments ?? [],
    mentions: [],
    ts: now.toISOString(),
    reactions: [],
    replyCount: 0,
  };
}

/**
 * Sends a message to a conversation (`parentId` null) or as a reply in a
 * thread, showing it at once as an optimistic row. A failed send removes the
 * row (the composer keeps its text); a successful one replaces it by the
 * server's message, unless the live channel delivered that already.
 */
export function useSendMessage(conversationId: string, parentId: string | null = null) {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const key = messagesKey(conversationId, parentId);
  return useMutation({
    mutationFn: (message: NewMessage) =>
      api.post<{ message: Message }>(apiPath`/conversations/${conversationId}/messages`, {
        bodyMd: message.bodyMd,
        ...(parentId === null ? {} : { parentId }),
        attachments: message.attachments,
      }),
    onMutate: async (message) => {
      // A fetch in flight would land without the row. The first page is not
      // cancelled, though: that would leave the list without its history.
      if (client.getQueryData(key) !== undefined) await client.cancelQueries({ queryKey: key, exact: true });
      const row = optimisticRow(conversationId, parentId, message);
      updateMessages(client, key, (data) => appendMessage(data, row));
      return { rowId: row.id };
    },
    onError: (_error, _message, sent) => {
      if (sent !== undefined) updateMessages(client, key, (data) => removeMessage(data, sent.rowId));
    },
    onSuccess: (reply, _message, sent) => {
      updateMessages(client, key, (data) => {
        const withoutRow = removeMessage(data, sent.rowId);
        return withoutRow === undefined ? undefined : appendMessage(withoutRow, reply.message);
      });
    },
  });
}
