import type { QueryClient } from "@tanstack/react-query";
import { apiPath, type Api } from "../api/index.ts";
import { conversationQueries, memberQueries } from "../state/index.ts";

/** The error's own text: the server's code or "http_" and the status. */
export function failureMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function refetch(client: QueryClient, keys: readonly (readonly unknown[])[]): Promise<unknown> {
  return Promise.all(keys.map((queryKey) => client.invalidateQueries({ queryKey })));
}

const listKey = conversationQueries.list().queryKey;
const detailKey = (conversationId: string) => conversationQueries.detail(conversationId).queryKey;
const membersKey = memberQueries.list().queryKey;

/** Renames a channel and sets its topic, both as typed. */
export async function saveChannelSettings(
  api: Pick<Api, "patch">,
  client: QueryClient,
  conversationId: string,
  settings: { name: string; topic: string },
): Promise<void> {
  await api.patch(apiPath`/conversations/${conversationId}`, settings);
  await refetch(client, [listKey, detailKey(conversationId)]);
}

export async function removeChannelMember(
  api: Pick<Api, "del">,
  client: QueryClient,
  conversationId: string,
  memberId: string,
): Promise<void> {
  await api.del(apiPath`/conversations/${conversationId}/members/${memberId}`);
  await refetch(client, [detailKey(conversationId), listKey]);
}

export async function addChannelAgent(
  api: Pick<Api, "post">,
  client: QueryClient,
  conversationId: string,
  memberId: string,
): Promise<void> {
  await api.post(apiPath`/conversations/${conversationId}/members`, { memberIds: [memberId] });
  await refetch(client, [detailKey(conversationId), listKey, membersKey]);
}
