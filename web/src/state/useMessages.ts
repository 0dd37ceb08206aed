import { hashKey, useInfiniteQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo } from "react";
import { useClientDeps } from "./clientDeps.ts";
import { conversationQueries } from "./conversationQueries.ts";
import { messageListListener } from "./messageFolding.ts";
import { loadedMessages } from "./messageEdits.ts";
import { messagesKey } from "./messagePages.ts";
import { refreshNewestPage } from "./newestPage.ts";
import { useSharedBusListener } from "./shareBusListener.ts";
import type { Message } from "./types.ts";

export interface MessageList {
  /** The loaded messages, oldest first. */
  messages: Message[];
  loadOlder: () => void;
  hasOlder: boolean;
  isLoadingOlder: boolean;
  /** The first page has not arrived yet. */
  isLoading: boolean;
  /** No page has arrived: loading, or failed. */
  isPending: boolean;
  /** The first page failed, so there is nothing to show. */
  isError: boolean;
  error: unknown;
  isFetching: boolean;
  /** Asks for the first page again after a failure. */
  refetch: () => unknown;
}

/**
 * The message list of a conversation (`parentId` null) or of one thread,
 * idle without a conversation id. On mount and on every change of list the
 * newest page is refreshed into the cache and the conversation subscribed.
 */
export function useMessages(conversationId: string | undefined, parentId: string | null = null): MessageList {
  const client = useQueryClient();
  const { api, bus } = useClientDeps();
  const query = useInfiniteQuery({
    ...conversationQueries.messages(conversationId ?? "", parentId, api.get),
    enabled: conversationId !== undefined,
  });

  const listName = conversationId === undefined ? null : hashKey(messagesKey(conversationId, parentId));
  useSharedBusListener(client, bus, listName, () => bus.on(messageListListener(client, conversationId ?? "", parentId)));

  useEffect(() => {
    if (conversationId === undefined) return;
    void refreshNewestPage(client, api.get, conversationId, parentId);
    bus.send({ type: "subscribe", conversationId });
  }, [client, api, bus, conversationId, parentId]);

  const { data, hasPreviousPage, isFetchingPreviousPage, fetchPreviousPage, refetch } = query;
  const messages = useMemo(() => loadedMessages(data), [data]);
  // Several scroll events can arrive before the loading flag is rendered: a page already on
  // its way is not asked for again.
  const loadOlder = useCallback(() => {
    if (hasPreviousPage) void fetchPreviousPage({ cancelRefetch: false });
  }, [hasPreviousPage, fetchPreviousPage]);

  return {
    messages,
    loadOlder,
    hasOlder: hasPreviousPage,
    isLoadingOlder: isFetchingPreviousPage,
    isLoading: query.isLoading,
    isPending: query.isPending,
    // An older page that failed leaves the loaded ones shown; the next scroll to the top asks again.
    isError: query.isError && data === undefined,
    error: query.error,
    isFetching: query.isFetching,
    refetch,
  };
}
