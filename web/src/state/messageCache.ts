import { hashKey, type QueryClient, type QueryKey } from "@tanstack/react-query";
import type { MessagesData } from "./types.ts";

/**
 * A change to one message list; it returns the data unchanged when it does
 * not apply. Edits must be idempotent: one may be applied again to data that
 * already holds it.
 */
export type MessagesEdit = (data: MessagesData | undefined) => MessagesData | undefined;

// Per cache, by query hash: edits that a running fetch would overwrite.
const pendingByCache = new WeakMap<QueryClient, Map<string, MessagesEdit[]>>();

function replay(data: MessagesData | undefined, edits: readonly MessagesEdit[]): MessagesData | undefined {
  return edits.reduce((current, edit) => edit(current), data);
}

/**
 * The pending edits of `client`, watched once per cache: when a fetch lands
 * its result is built from the pages as they were when it started, and when
 * a fetch is cancelled the cache may go back to the data from before it
 * started; either way the edits made meanwhile are applied again. A failed
 * fetch leaves the data as it is, which the edits (idempotent) then leave too.
 */
function pendingEditsOf(client: QueryClient): Map<string, MessagesEdit[]> {
  const known = pendingByCache.get(client);
  if (known !== undefined) return known;
  const pending = new Map<string, MessagesEdit[]>();
  pendingByCache.set(client, pending);
  client.getQueryCache().subscribe((event) => {
    const { query } = event;
    const edits = pending.get(query.queryHash);
    if (edits === undefined) return;
    if (event.type === "removed") {
      pending.delete(query.queryHash);
      return;
    }
    if (event.type !== "updated") return;
    const { action } = event;
    if (action.type === "success" && action.manual !== true) {
      pending.delete(query.queryHash);
      client.setQueryData<MessagesData>(query.queryKey as QueryKey, (data) => replay(data, edits));
    } else if (
      (action.type === "error" || action.type === "setState") &&
      query.state.data !== undefined &&
      query.state.fetchStatus === "idle"
    ) {
      pending.delete(query.queryHash);
      client.setQueryData<MessagesData>(query.queryKey as QueryKey, (data) => replay(data, edits));
    }
  });
  return pending;
}

/**
 * Applies `edit` to the cached message list `key`. A list whose first page
 * has not arrived gets no page made up for it (that would hide the loading
 * state and stop the real fetch): the edit waits for the fetched page. An
 * edit made while a fetch of the list runs is applied at once and again to
 * the fetch's result.
 */
export function updateMessages(client: QueryClient, key: QueryKey, edit: MessagesEdit): void {
  const query = client.getQueryCache().find<MessagesData>({ queryKey: key, exact: true });
  const loaded = query?.state.data !== undefined;
  if (loaded) client.setQueryData<MessagesData>(key, edit);
  if (loaded && query.state.fetchStatus === "idle") return;
  const pending = pendingEditsOf(client);
  const hash = hashKey(key);
  pending.set(hash, [...(pending.get(hash) ?? []), edit]);
}
