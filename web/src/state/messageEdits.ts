import type { Message, MessagePage, MessagesData } from "./types.ts";

/** Every loaded message, oldest first. */
export function flattenMessages(data: { readonly pages: readonly MessagePage[] } | undefined): Message[] {
  return data === undefined ? [] : data.pages.flatMap((page) => page.messages);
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
    pages: data.pages.map((page, index) =>
      index === newest ? { ...page, messages: [...page.messages, message] } : page,
    ),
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
