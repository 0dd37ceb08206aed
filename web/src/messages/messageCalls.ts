import { apiPath, type Api } from "../api/index.ts";

export type MessageCall = { readonly ok: true } | { readonly ok: false; readonly error: unknown };

async function settle(call: () => Promise<unknown>): Promise<MessageCall> {
  try {
    await call();
    return { ok: true };
  } catch (error) {
    return { ok: false, error };
  }
}

/** Adds or removes the user's reaction; the live event updates the row. */
export function toggleReaction(api: Pick<Api, "post">, messageId: string, emoji: string): Promise<MessageCall> {
  return settle(() => api.post(apiPath`/messages/${messageId}/reactions`, { emoji }));
}

/** Replaces a message's text. */
export function editMessage(api: Pick<Api, "patch">, messageId: string, bodyMd: string): Promise<MessageCall> {
  return settle(() => api.patch(apiPath`/messages/${messageId}`, { bodyMd }));
}

/** Deletes a message. */
export function deleteMessage(api: Pick<Api, "del">, messageId: string): Promise<MessageCall> {
  return settle(() => api.del(apiPath`/messages/${messageId}`));
}
