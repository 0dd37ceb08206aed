import type { Conversation } from "../state/index.ts";

/** The conversation list as the index route sees it. */
export type ConversationListState =
  { status: "pending" } | { status: "error" } | { status: "success"; conversations: readonly Conversation[] };

/** Where the index sends a person: nowhere yet while loading, their first channel, else the how-it-works page. */
export function indexTarget(list: ConversationListState): string | null {
  if (list.status === "pending") return null;
  const first = list.status === "success" ? list.conversations.find((c) => c.kind === "channel") : undefined;
  return first === undefined ? "/welcome" : `/c/${encodeURIComponent(first.id)}`;
}
