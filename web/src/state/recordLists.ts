import type { IdRecord } from "./serverRecords.ts";

/** Edits of cached record lists that return the same list when nothing changes. */

export function withAppended<T extends IdRecord>(list: T[], record: T): T[] {
  return list.some((item) => item.id === record.id) ? list : [...list, record];
}

export function withPrepended<T extends IdRecord>(list: T[], record: T): T[] {
  return list.some((item) => item.id === record.id) ? list : [record, ...list];
}

export function withReplaced<T extends IdRecord>(list: T[], record: T): T[] {
  return list.some((item) => item.id === record.id) ? list.map((item) => (item.id === record.id ? record : item)) : list;
}

export function withoutId<T extends IdRecord>(list: T[], id: string): T[] {
  return list.some((item) => item.id === id) ? list.filter((item) => item.id !== id) : list;
}
