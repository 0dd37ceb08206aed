import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import { useClientDeps } from "./clientDeps.ts";
import { conversationQueries } from "./conversationQueries.ts";
import { useCacheFeed } from "./liveFeed.ts";
import { markCachedRead, notificationListener } from "./notificationFeed.ts";
import { notificationQueries } from "./notificationQueries.ts";

const listKey = notificationQueries.list().queryKey;

/** The newest notifications, kept current by the live notification events. */
export function useNotifications() {
  const { api } = useClientDeps();
  const options = notificationQueries.list(api.get);
  useCacheFeed(options.queryKey, notificationListener);
  return useQuery(options);
}

/**
 * Marks a group of notifications (by id) read: shown read at once, then
 * each is posted in parallel, failures ignored, and the list refetched.
 */
export function useMarkNotificationsRead() {
  const client = useQueryClient();
  const { api } = useClientDeps();
  return useMutation({
    onMutate: async (ids: readonly string[]) => {
      // A list fetched before the marks must not overwrite them.
      await client.cancelQueries({ queryKey: listKey });
      const listed = new Set(ids);
      markCachedRead(client, (notification) => listed.has(notification.id), new Date().toISOString());
    },
    mutationFn: async (ids: readonly string[]) => {
      await Promise.allSettled(ids.map(async (id) => api.post(apiPath`/notifications/${id}/read`)));
    },
    onSuccess: () => client.invalidateQueries({ queryKey: listKey }),
  });
}

/** Marks every notification read, then refetches the notifications and the conversation counters. */
export function useMarkAllNotificationsRead() {
  const client = useQueryClient();
  const { api } = useClientDeps();
  return useMutation({
    mutationFn: () => api.post("/notifications/read-all"),
    onSuccess: () =>
      Promise.all([
        client.invalidateQueries({ queryKey: listKey }),
        client.invalidateQueries({ queryKey: conversationQueries.list().queryKey }),
      ]),
  });
}

/** Marks the notifications of one conversation (by id) read: shown read at once, then posted. */
export function useMarkConversationNotificationsRead() {
  const client = useQueryClient();
  const { api } = useClientDeps();
  return useMutation({
    onMutate: (conversationId: string) => {
      markCachedRead(client, (notification) => notification.conversationId === conversationId, new Date().toISOString());
    },
    mutationFn: (conversationId: string) => api.post("/notifications/read-by-conversation", { conversationId }),
    onSuccess: () => client.invalidateQueries({ queryKey: listKey }),
  });
}
