import { infiniteQueryOptions } from "@tanstack/react-query";
import { apiPath } from "../api/index.ts";
import type { RestGet } from "./clientDeps.ts";
import type { MessagePage, MessagePageParam, OlderPageParam } from "./types.ts";

export const MESSAGE_PAGE_SIZE = 50;

/** The first element of every message-list key. */
export const MESSAGES_KEY_PREFIX = "messages";

/** The root list of a conversation (`parentId` null) or the replies of one thread. */
export function messagesKey(conversationId: string, parentId: string | null) {
  return [MESSAGES_KEY_PREFIX, conversationId, parentId ?? "root"] as const;
}

/** The list a message-list key names, or null for any other key. */
export function listOfKey(key: readonly unknown[]): { conversationId: string; parentId: string | null } | null {
  const [prefix, conversationId, thread] = key;
  if (prefix !== MESSAGES_KEY_PREFIX || typeof conversationId !== "string" || typeof thread !== "string") return null;
  return { conversationId, parentId: thread === "root" ? null : thread };
}

/** One page: the newest for a null `pageParam`, else the page just older than it. */
export function fetchMessagesPage(
  get: RestGet,
  conversationId: string,
  parentId: string | null,
  pageParam: MessagePageParam,
  signal?: AbortSignal,
): Promise<MessagePage> {
  const query = new URLSearchParams();
  if (parentId !== null) query.set("parent_id", parentId);
  query.set("limit", String(MESSAGE_PAGE_SIZE));
  if (pageParam !== null && "seq" in pageParam) query.set("beforeSeq", String(pageParam.seq));
  else if (pageParam !== null) query.set("before", pageParam.ts);
  const path = `${apiPath`/conversations/${conversationId}/messages`}?${query.toString()}`;
  return signal === undefined ? get<MessagePage>(path) : get<MessagePage>(path, { signal });
}

/** Where the page older than `page` ends, from its oldest message; null when there is none. */
export function olderPageParam(page: MessagePage): OlderPageParam | null {
  if (!page.hasMore) return null;
  const oldest = page.messages[0];
  if (oldest === undefined) return null;
  const { seq, ts } = oldest;
  if (seq !== undefined && Number.isSafeInteger(seq) && seq >= 1) return { seq };
  return ts ? { ts } : null;
}

/**
 * A message list: the newest page first, older pages put before it on
 * demand, never a newer page. Never stale and never refetched by mount,
 * reconnect or focus: the live channel keeps it current.
 */
export function messagesQueryOptions(get: RestGet, conversationId: string, parentId: string | null) {
  return infiniteQueryOptions({
    queryKey: messagesKey(conversationId, parentId),
    queryFn: ({ pageParam, signal }) => fetchMessagesPage(get, conversationId, parentId, pageParam, signal),
    initialPageParam: null as MessagePageParam,
    getNextPageParam: () => null,
    getPreviousPageParam: (oldestPage: MessagePage) => olderPageParam(oldestPage),
    staleTime: Infinity,
    refetchOnMount: false,
    refetchOnReconnect: false,
    refetchOnWindowFocus: false,
    // An older page is put in front of the others, and the live channel edits messages in place:
    // both keep every other page and message as it was. Comparing every loaded page again on each
    // change would cost more, with ten thousand messages loaded, than drawing the list.
    structuralSharing: false,
  });
}
