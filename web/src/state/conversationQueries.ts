import { queryOptions, skipToken } from "@tanstack/react-query";
import { api, apiPath } from "../api/index.ts";
import type { RestGet } from "./clientDeps.ts";
import { messagesQueryOptions } from "./messagePages.ts";
import type { Conversation, ConversationDetail, Pin } from "./types.ts";

/** The conversation list, one conversation, its pins and its message lists. */
export const conversationQueries = {
  list: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["conversations"] as const,
      queryFn: async () => (await get<{ conversations: Conversation[] }>("/conversations")).conversations,
      staleTime: 15_000,
      // Back online, the live channel resumes and replays the messages missed meanwhile, which
      // count them; a list fetched as well would already count them, and they would count twice.
      // Where the channel cannot resume, its resync refetches the list.
      refetchOnReconnect: false,
    }),

  /** Only with an id. */
  detail: (conversationId: string | undefined, get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["conversation", conversationId] as const,
      queryFn: conversationId === undefined ? skipToken : () => get<ConversationDetail>(apiPath`/conversations/${conversationId}`),
      staleTime: 15_000,
    }),

  /** Only with an id. */
  pins: (conversationId: string | undefined, get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["pins", conversationId] as const,
      queryFn:
        conversationId === undefined
          ? skipToken
          : async () => (await get<{ pins: Pin[] }>(apiPath`/conversations/${conversationId}/pins`)).pins,
    }),

  /** The root list (`parentId` null) or one thread's replies. */
  messages: (conversationId: string, parentId: string | null, get: RestGet = api.get) =>
    messagesQueryOptions(get, conversationId, parentId),
};
