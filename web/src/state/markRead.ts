import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo } from "react";
import { apiPath } from "../api/index.ts";
import { useClientDeps } from "./clientDeps.ts";
import { zeroUnread } from "./conversationCounters.ts";
import { clearLocallyUnread, isLocallyUnread } from "./localUnread.ts";
import { documentAttention } from "./pageAttention.ts";
import { createSeenReader } from "./seenReader.ts";

/**
 * The callback that marks a conversation read: nothing while the user holds
 * it unread; otherwise it tells the server (failure ignored) and clears its
 * counters in the cached list.
 */
export function useMarkRead(conversationId: string | undefined): () => Promise<void> {
  const client = useQueryClient();
  const { api } = useClientDeps();
  return useCallback(async () => {
    // Read at call time: the mark may have changed since this render.
    if (conversationId === undefined || isLocallyUnread(conversationId)) return;
    try {
      await api.post(apiPath`/conversations/${conversationId}/read`);
    } catch {
      // The counters are cleared anyway; the next list refetch corrects them.
    }
    zeroUnread(client, conversationId);
  }, [api, client, conversationId]);
}

/**
 * Reads a conversation while it is open and seen: opening it drops the user's
 * unread mark and reads it; every change of `trigger` (the chat pages pass the
 * number of loaded messages) reads it again, unless the user marked it unread
 * meanwhile. While the page is hidden or its window is in the background the
 * read waits until the page is seen again, and while its messages are not
 * `shown` (still loading, or failed) nothing is read at all.
 */
export function useAutoMarkRead(conversationId: string | undefined, trigger: unknown, shown: boolean): void {
  const markRead = useMarkRead(conversationId);
  const attention = useClientDeps().attention ?? documentAttention;
  const reader = useMemo(() => createSeenReader(attention, () => void markRead()), [attention, markRead]);
  // Declared first, so on an id change the mark is gone before the read below.
  useEffect(() => {
    if (conversationId !== undefined) clearLocallyUnread(conversationId);
  }, [conversationId]);
  useEffect(() => attention.subscribe(() => reader.attentionChanged()), [attention, reader]);
  useEffect(() => {
    if (shown) reader.activity();
  }, [reader, trigger, shown]);
}
