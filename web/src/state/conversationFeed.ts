import { hashKey, type QueryClient } from "@tanstack/react-query";
import type { BusListener } from "../live/busEvents.ts";
import { isLiveEvent } from "../live/events.ts";
import type { LiveBus } from "./clientDeps.ts";
import { conversationQueries } from "./conversationQueries.ts";
import { countNewMessage, zeroUnread } from "./conversationCounters.ts";
import { cachedMessage } from "./liveMessage.ts";
import { refetchChanged } from "./liveChange.ts";
import { clearLocallyUnread, markLocallyUnread } from "./localUnread.ts";
import { sessionQueries } from "./sessionQueries.ts";

/** The name under which the conversation feed is shared per cache. */
export const CONVERSATION_FEED = "conversations";

/** Folds the live events that move the conversation list and its counters into the cache. */
export function conversationListener(client: QueryClient): BusListener {
  const listKey = conversationQueries.list().queryKey;
  return (event) => {
    if (isLiveEvent(event, "message.new")) {
      const message = cachedMessage(event.message);
      if (message === null) return;
      const me = client.getQueryData(sessionQueries.me().queryKey);
      countNewMessage(client, event.conversationId, message, me?.memberId ?? null, new Date().toISOString());
    } else if (isLiveEvent(event, "membership.revoked")) {
      void refetchChanged(client, listKey);
      if (event.scope === "workspace") void refetchChanged(client, sessionQueries.me().queryKey);
    } else if (isLiveEvent(event, "conversation.read")) {
      if (event.unread) {
        markLocallyUnread(event.conversationId);
        void refetchChanged(client, listKey);
      } else {
        clearLocallyUnread(event.conversationId);
        zeroUnread(client, event.conversationId);
      }
    }
  };
}

/**
 * Subscribes the live channel to every conversation of the cached list, now
 * and whenever the set of conversations changes (counter updates alone send
 * nothing). Returns the function that stops watching.
 */
function subscribeListedConversations(client: QueryClient, bus: LiveBus): () => void {
  const listKey = conversationQueries.list().queryKey;
  let subscribedIds = "";
  const subscribeAll = () => {
    const ids = (client.getQueryData(listKey) ?? []).map((conversation) => conversation.id);
    const joined = JSON.stringify([...ids].sort());
    if (joined === subscribedIds) return;
    subscribedIds = joined;
    for (const conversationId of ids) bus.send({ type: "subscribe", conversationId });
  };
  subscribeAll();
  const listHash = hashKey(listKey);
  return client.getQueryCache().subscribe((event) => {
    if (event.query.queryHash === listHash) subscribeAll();
  });
}

/** The conversation list's live side: the counters listener and the subscriptions. */
export function startConversationFeed(client: QueryClient, bus: LiveBus): () => void {
  const removeListener = bus.on(conversationListener(client));
  const stopSubscribing = subscribeListedConversations(client, bus);
  return () => {
    removeListener();
    stopSubscribing();
  };
}
