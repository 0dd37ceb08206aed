import { hashKey, type QueryClient } from "@tanstack/react-query";
import type { RestGet } from "./clientDeps.ts";
import { mergeNewestPage } from "./mergeNewestPage.ts";
import { fetchMessagesPage, listOfKey, messagesKey, MESSAGES_KEY_PREFIX } from "./messagePages.ts";
import type { MessagesData } from "./types.ts";

// Per cache, by query hash: the refresh under way.
const refreshesByCache = new WeakMap<QueryClient, Map<string, Promise<void>>>();

function refreshesOf(client: QueryClient): Map<string, Promise<void>> {
  let refreshes = refreshesByCache.get(client);
  if (refreshes === undefined) {
    refreshes = new Map();
    refreshesByCache.set(client, refreshes);
  }
  return refreshes;
}

/**
 * Fetches the newest page of a cached message list and merges it into the
 * cache. Only for a list with cached pages; one refresh per list and cache at
 * a time (a second call gets the first one's promise). A failed refresh
 * leaves the list as it was.
 */
export function refreshNewestPage(client: QueryClient, get: RestGet, conversationId: string, parentId: string | null): Promise<void> {
  const key = messagesKey(conversationId, parentId);
  const hash = hashKey(key);
  const refreshes = refreshesOf(client);
  const running = refreshes.get(hash);
  if (running !== undefined) return running;
  const snapshot = client.getQueryData<MessagesData>(key);
  if (snapshot === undefined || snapshot.pages.length === 0) return Promise.resolve();

  const refresh = (async () => {
    try {
      const fresh = await fetchMessagesPage(get, conversationId, parentId, null);
      await client.cancelQueries({ queryKey: key, exact: true });
      client.setQueryData<MessagesData>(key, (cached) => mergeNewestPage(cached, fresh, snapshot));
    } catch {
      // The cached list stays as it was; the next mount or resync tries again.
    } finally {
      refreshes.delete(hash);
    }
  })();
  refreshes.set(hash, refresh);
  return refresh;
}

/**
 * After the live channel resynced: every cached query except the message
 * lists is marked stale (the active ones refetch), and every message list
 * with an active observer gets its newest page refreshed.
 */
export async function resyncCaches(client: QueryClient, get: RestGet): Promise<void> {
  const activeLists = client
    .getQueryCache()
    .findAll({ queryKey: [MESSAGES_KEY_PREFIX], type: "active" })
    .map((query) => listOfKey(query.queryKey))
    .filter((list) => list !== null);
  await Promise.all([
    client.invalidateQueries({ predicate: (query) => query.queryKey[0] !== MESSAGES_KEY_PREFIX }),
    ...activeLists.map((list) => refreshNewestPage(client, get, list.conversationId, list.parentId)),
  ]);
}
