import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef } from "react";
import { apiPath } from "../api/index.ts";
import { memberQueries, unknownAuthorIds, useClientDeps, useUiStore, type Message } from "../state/index.ts";

/** The author id of a row the server has not confirmed yet. */
const OPTIMISTIC_AUTHOR = "me";

/** Refetches the member directory at most once per unknown author for as long as the page lives. */
export function useUnknownAuthorRefetch(messages: readonly Message[]): void {
  const client = useQueryClient();
  const directory = useUiStore((state) => state.directory);
  const asked = useRef(new Set<string>());
  useEffect(() => {
    const authors = messages.filter((message) => message.memberId !== OPTIMISTIC_AUTHOR);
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
