import { replaceEqualDeep } from "@tanstack/query-core";
import { flattenMessages } from "./messageEdits.ts";
import type { Message, MessagePage, MessagesData } from "./types.ts";

const OPTIMISTIC_ID_PREFIX = "tmp_";

/** A row shown while its send is under way. */
export function isOptimistic(message: Message): boolean {
  return message.seq === undefined && message.id.startsWith(OPTIMISTIC_ID_PREFIX);
}

/** The lowest and highest `seq` of a non-empty page in which every row has one; null otherwise. */
function seqRange(page: MessagePage): { min: number; max: number } | null {
  if (page.messages.length === 0) return null;
  let min = Infinity;
  let max = -Infinity;
  for (const { seq } of page.messages) {
    if (seq === undefined) return null;
    min = Math.min(min, seq);
    max = Math.max(max, seq);
  }
  return { min, max };
}

function singlePage(page: MessagePage): MessagesData {
  return { pages: [page], pageParams: [null] };
}

/**
 * The fresh rows, each unchanged one replaced by its cached object, so that its drawn row stays
 * as it is. Only the cached rows from the newest back to the fresh page's oldest are looked at.
 */
function keepUnchanged(freshRows: readonly Message[], cachedRows: readonly Message[]): Message[] {
  const ids = new Set(freshRows.map((message) => message.id));
  const cachedById = new Map<string, Message>();
  for (let index = cachedRows.length - 1; index >= 0 && cachedById.size < ids.size; index -= 1) {
    const row = cachedRows[index] as Message;
    if (ids.has(row.id)) cachedById.set(row.id, row);
    else if (row.seq !== undefined && freshRows[0]?.seq !== undefined && row.seq < freshRows[0].seq) break;
  }
  return freshRows.map((row) => {
    const kept = cachedById.get(row.id);
    return kept === undefined ? row : replaceEqualDeep(kept, row);
  });
}

/**
 * The cached list after a fresh newest page, as one page. `snapshot` is the
 * cached data when the refresh started, `cached` the data now. Optimistic
 * rows and rows that arrived live during the refresh (newer than the fresh
 * page) are carried over; older cached rows are kept when they reach the
 * fresh page without a gap, else dropped to reload on demand. Cached rows
 * inside the fresh page's range that it lacks were deleted meanwhile. A fresh
 * row the same as its cached one is the cached one.
 */
export function mergeNewestPage(
  cached: MessagesData | undefined,
  freshPage: MessagePage,
  snapshot: MessagesData | undefined,
): MessagesData {
  if (cached === undefined || cached.pages.length === 0) return singlePage(freshPage);
  const cachedRows = flattenMessages(cached);
  const fresh = { ...freshPage, messages: keepUnchanged(freshPage.messages, cachedRows) };
  const freshIds = new Set(fresh.messages.map((message) => message.id));
  const snapshotRows = flattenMessages(snapshot);
  const snapshotIds = new Set(snapshotRows.map((message) => message.id));
  const range = seqRange(fresh);

  const extras = cachedRows.filter((message) => {
    if (freshIds.has(message.id)) return false;
    if (isOptimistic(message)) return true;
    if (snapshotIds.has(message.id)) return false;
    return range === null || (message.seq !== undefined && message.seq > range.max);
  });

  if (range !== null && fresh.hasMore) {
    // The highest snapshot row not above the fresh page: the cached history reaches it without a gap?
    let highestReached: number | null = null;
    for (const { seq } of snapshotRows) {
      if (seq !== undefined && seq <= range.max && (highestReached === null || seq > highestReached)) highestReached = seq;
    }
    if (highestReached !== null && highestReached + 1 >= range.min) {
      const older = cachedRows.filter((message) => message.seq !== undefined && message.seq < range.min);
      const firstNonEmpty = cached.pages.find((page) => page.messages.length > 0);
      const hasMore = older.length > 0 && firstNonEmpty !== undefined ? firstNonEmpty.hasMore : fresh.hasMore;
      return singlePage({ messages: [...older, ...fresh.messages, ...extras], hasMore });
    }
  }
  return singlePage({ messages: [...fresh.messages, ...extras], hasMore: fresh.hasMore });
}
