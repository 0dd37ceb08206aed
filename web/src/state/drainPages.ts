import { api } from "../api/index.ts";
import type { ServerRecord } from "../live/events.ts";
import type { RestGet } from "./clientDeps.ts";

/** A drained list stops here even when the server still offers a cursor. */
export const MAX_DRAINED_PAGES = 50;

export interface DrainedList {
  /** Every page's items, in server order. */
  items: unknown[];
  /** The reply of the last page read. */
  last: ServerRecord;
}

function nextCursorOf(reply: ServerRecord): string | null {
  const cursor = reply["nextCursor"];
  return typeof cursor === "string" && cursor !== "" ? cursor : null;
}

/**
 * Reads a cursor-paged list into one: `path`, then `path?cursor=…` with each
 * reply's `nextCursor`, collecting the items under `listKey` (an absent list
 * counts as empty), for at most `MAX_DRAINED_PAGES` pages.
 */
export async function drainPages(path: string, listKey: string, get: RestGet = api.get): Promise<DrainedList> {
  const items: unknown[] = [];
  let last = await get<ServerRecord>(path);
  for (let pages = 1; ; pages += 1) {
    const list = last[listKey];
    if (Array.isArray(list)) items.push(...(list as unknown[]));
    const cursor = nextCursorOf(last);
    if (cursor === null || pages >= MAX_DRAINED_PAGES) return { items, last };
    last = await get<ServerRecord>(`${path}?cursor=${encodeURIComponent(cursor)}`);
  }
}
