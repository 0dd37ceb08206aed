import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef } from "react";
import { apiPath } from "../api/index.ts";
import { memberQueries, olderInFront, unknownAuthorIds, useClientDeps, useUiStore, type Message } from "../state/index.ts";

/** The author id of a row the server has not confirmed yet. */
const OPTIMISTIC_AUTHOR = "me";

/**
 * Refetches the member directory at most once per unknown author for as long as the page lives.
 * When an older page came in front of the messages already looked at, with the same directory,
 * only its messages are looked at.
 */
export function useUnknownAuthorRefetch(messages: readonly Message[]): void {
  const client = useQueryClient();
  const directory = useUiStore((state) => state.directory);
  const asked = useRef(new Set<string>());
  const lookedAt = useRef<{ messages: readonly Message[]; directory: typeof directory } | null>(null);
  useEffect(() => {
    const made = olderInFront(messages);
    const onlyOlder = made !== undefined && lookedAt.current?.messages === made.base && lookedAt.current.directory === directory;
    lookedAt.current = { messages, directory };
    const unseen = onlyOlder ? messages.slice(0, made.added) : messages;
    const authors = unseen.filter((message) => message.memberId !== OPTIMISTIC_AUTHOR);
    const fresh = unknownAuthorIds(authors, directory).filter((memberId) => !asked.current.has(memberId));
    if (fresh.length === 0) return;
    for (const memberId of fresh) asked.current.add(memberId);
    void client.invalidateQueries({ queryKey: memberQueries.list().queryKey });
  }, [client, messages, directory]);
}

/** Tells the server the user is typing; its failures do not matter. */
export function useTypingSignal(conversationId: string): () => void {
  const { api } = useClientDeps();
  return useCallback(() => {
    api.post(apiPath`/conversations/${conversationId}/typing`).catch(() => {});
  }, [api, conversationId]);
}
