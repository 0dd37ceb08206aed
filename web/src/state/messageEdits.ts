import type { Message, MessagePage, MessagesData } from "./types.ts";

/** Every loaded message, oldest first. */
export function flattenMessages(data: { readonly pages: readonly MessagePage[] } | undefined): Message[] {
  return data === undefined ? [] : data.pages.flatMap((page) => page.messages);
}

/** How a list of loaded messages came from an earlier one: `added` older messages put in front of `base`. */
export interface OlderInFront {
  base: readonly Message[];
  added: number;
}

// The lists `loadedMessages` answered, by the oldest page they begin with, with their pages; and,
// for a list made from an earlier one, how (`olderInFront`). Both are weak: a list no one holds goes.
const loadedFrom = new WeakMap<MessagePage, { pages: readonly MessagePage[]; messages: Message[] }>();
const madeFrom = new WeakMap<readonly Message[], OlderInFront>();

/**
 * Every loaded message, oldest first, as `flattenMessages` gives it; but when the pages are
 * those of an earlier answer with older pages put in front (what loading an older page does),
 * only the new pages are read, and the earlier answer is copied behind them in one piece.
 */
export function loadedMessages(data: { readonly pages: readonly MessagePage[] } | undefined): Message[] {
  const pages = data?.pages ?? [];
  const oldest = pages[0];
  if (oldest === undefined) return [];
  const same = loadedFrom.get(oldest);
  if (same?.pages === pages) return same.messages;
  let messages: Message[] | null = null;
  for (let added = 1; added < pages.length && messages === null; added += 1) {
    const earlier = loadedFrom.get(pages[added] as MessagePage);
    if (earlier === undefined || earlier.pages.length !== pages.length - added) continue;
    if (!earlier.pages.every((page, index) => page === pages[added + index])) continue;
    const older = pages.slice(0, added).flatMap((page) => page.messages);
    messages = older.concat(earlier.messages);
    madeFrom.set(messages, { base: earlier.messages, added: older.length });
  }
  messages ??= pages.flatMap((page) => page.messages);
  loadedFrom.set(oldest, { pages, messages });
  return messages;
}

/** For a list `loadedMessages` made from an earlier one by putting older messages in front: which, and how many. */
export function olderInFront(messages: readonly Message[]): OlderInFront | undefined {
  return madeFrom.get(messages);
}

function containsMessage(data: MessagesData, messageId: string): boolean {
  return data.pages.some((page) => page.messages.some((message) => message.id === messageId));
}

/**
 * Adds `message` at the end of the newest page, unless a message with its id
 * is already loaded. Without cached pages the list becomes that one message.
 */
export function appendMessage(data: MessagesData | undefined, message: Message): MessagesData {
  if (data === undefined || data.pages.length === 0) {
    return { pages: [{ messages: [message], hasMore: false }], pageParams: [null] };
  }
  if (containsMessage(data, message.id)) return data;
  const newest = data.pages.length - 1;
  return {
    ...data,
    pages: data.pages.map((page, index) => (index === newest ? { ...page, messages: [...page.messages, message] } : page)),
  };
}

/** `change` applied to the message with `messageId`; the same data when it is not loaded. */
export function editMessage(
  data: MessagesData | undefined,
  messageId: string,
  change: (message: Message) => Message,
): MessagesData | undefined {
  if (data === undefined || !containsMessage(data, messageId)) return data;
  return {
    ...data,
    pages: data.pages.map((page) =>
      page.messages.some((message) => message.id === messageId)
        ? { ...page, messages: page.messages.map((message) => (message.id === messageId ? change(message) : message)) }
        : page,
    ),
  };
}

/** The list without the message `messageId`; the same data when it is not loaded. */
export function removeMessage(data: MessagesData | undefined, messageId: string): MessagesData | undefined {
  if (data === undefined || !containsMessage(data, messageId)) return data;
  return {
    ...data,
    pages: data.pages.map((page) =>
      page.messages.some((message) => message.id === messageId)
        ? { ...page, messages: page.messages.filter((message) => message.id !== messageId) }
        : page,
    ),
  };
}
