import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { useClientDeps } from "./clientDeps.ts";
import { CONVERSATION_FEED, startConversationFeed } from "./conversationFeed.ts";
import { conversationQueries } from "./conversationQueries.ts";
import { markLocallyUnread } from "./localUnread.ts";
import { useSharedBusListener } from "./shareBusListener.ts";

/** The conversation list with its unread counters, kept current by the live channel. */
export function useConversations() {
  const client = useQueryClient();
  const { api, bus } = useClientDeps();
  useSharedBusListener(client, bus, CONVERSATION_FEED, () => startConversationFeed(client, bus));
  return useQuery(conversationQueries.list(api.get));
}

/** One conversation with its members; idle without an id. */
export function useConversation(conversationId: string | undefined) {
  const { api } = useClientDeps();
  return useQuery(conversationQueries.detail(conversationId, api.get));
}

/** The pinned messages of a conversation; idle without an id. */
export function usePins(conversationId: string | undefined) {
  const { api } = useClientDeps();
  return useQuery(conversationQueries.pins(conversationId, api.get));
}

/** Pins or unpins a message (by id); the live event updates the lists. */
export function useTogglePin() {
  const { api } = useClientDeps();
  return useMutation({
    mutationFn: (messageId: string) => api.post(apiPath`/messages/${messageId}/pin`, {}),
  });
}

/**
 * Marks a conversation unread from a message (by id) on: it stays unread
 * here, even while open, until the user leaves it and opens it again.
 */
export function useMarkUnreadFrom() {
  const client = useQueryClient();
  const { api } = useClientDeps();
  return useMutation({
    mutationFn: (messageId: string) => api.post<{ conversationId: string }>(apiPath`/messages/${messageId}/unread-from`, {}),
    onSuccess: (reply) => {
      markLocallyUnread(reply.conversationId);
      return client.invalidateQueries({ queryKey: conversationQueries.list().queryKey });
    },
  });
}
