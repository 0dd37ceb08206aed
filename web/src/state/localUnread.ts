import { useSyncExternalStore } from "react";

// The page-wide set of conversations the user marked unread; replaced, never
// changed in place, so a reader's snapshot stays as it was read.
let markedUnread: ReadonlySet<string> = new Set();
const subscribers = new Set<() => void>();

function replace(next: ReadonlySet<string>): void {
  markedUnread = next;
  for (const subscriber of [...subscribers]) subscriber();
}

/** Holds `conversationId` unread: reading it does not clear its counters until it is opened again. */
export function markLocallyUnread(conversationId: string): void {
  if (markedUnread.has(conversationId)) return;
  replace(new Set(markedUnread).add(conversationId));
}

export function clearLocallyUnread(conversationId: string): void {
  if (!markedUnread.has(conversationId)) return;
  const next = new Set(markedUnread);
  next.delete(conversationId);
  replace(next);
}

export function isLocallyUnread(conversationId: string): boolean {
  return markedUnread.has(conversationId);
}

function subscribe(subscriber: () => void): () => void {
  subscribers.add(subscriber);
  return () => {
    subscribers.delete(subscriber);
  };
}

/** The current marked-unread set; the view re-renders when it changes. */
export function useLocalUnread(): ReadonlySet<string> {
  return useSyncExternalStore(subscribe, () => markedUnread);
}
