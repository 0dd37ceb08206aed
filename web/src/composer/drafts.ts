import { pageLocalStorage } from "../api/index.ts";

/** Stored drafts begin with this prefix, followed by their scope. */
export const DRAFT_KEY_PREFIX = "qd:draft:";

/** The longest draft kept, in UTF-16 code units (the unit storage quotas count). */
export const MAX_DRAFT_LENGTH = 100_000;

export interface Draft {
  body: string;
}

export type DraftStorage = Pick<Storage, "getItem" | "setItem" | "removeItem" | "length" | "key">;

/** Where drafts are kept: a storage, or null where there is none. Touching it may throw. */
export type DraftStorageSource<S = DraftStorage> = () => S | null;

const pageStorage: DraftStorageSource = pageLocalStorage;

/** The draft scope of a thread: "thread:" and its root message id. */
export function threadDraftScope(rootId: string): string {
  return `thread:${rootId}`;
}

export function draftKey(scope: string): string {
  return DRAFT_KEY_PREFIX + scope;
}

/** The stored draft of a scope; null when missing, unreadable, or empty. */
export function loadDraft(scope: string, storage: DraftStorageSource = pageStorage): Draft | null {
  let text: string | null;
  try {
    text = storage()?.getItem(draftKey(scope)) ?? null;
  } catch {
    return null;
  }
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null) return null;
  const body = (value as { body?: unknown }).body;
  return typeof body === "string" && body !== "" ? { body } : null;
}

/**
 * Stores the text as the scope's draft; an empty text removes it. A text past
 * the limit is not stored, so the last draft that fitted stays.
 */
export function saveDraft(scope: string, text: string, storage: DraftStorageSource = pageStorage): void {
  if (text.length > MAX_DRAFT_LENGTH) return;
  try {
    const target = storage();
    if (text === "") target?.removeItem(draftKey(scope));
    else target?.setItem(draftKey(scope), JSON.stringify({ body: text } satisfies Draft));
  } catch {
    // Storage off or full: the text stays in the box for this visit.
  }
}

export function clearDraft(scope: string, storage: DraftStorageSource = pageStorage): void {
  try {
    storage()?.removeItem(draftKey(scope));
  } catch {
    // Nothing stored that could be removed.
  }
}

/** Removes every draft (at sign-out). */
export function clearAllDrafts(storage: DraftStorageSource<Pick<Storage, "length" | "key" | "removeItem">> = pageStorage): void {
  try {
    const target = storage();
    if (target === null) return;
    const keys: string[] = [];
    for (let i = 0; i < target.length; i++) {
      const key = target.key(i);
      if (key?.startsWith(DRAFT_KEY_PREFIX)) keys.push(key);
    }
    for (const key of keys) target.removeItem(key);
  } catch {
    // Unreadable storage holds no drafts this page could remove.
  }
}
