import { isRecord, listOf, textOf } from "../api/index.ts";

/** One search result as the server sends it. */
export interface SearchMatch {
  id: string;
  bodyMd: string;
  ts: string;
  conversation: {
    id: string;
    kind: "channel" | "dm";
    name: string | null;
    otherMemberId: string | null;
  } | null;
  author: { name: string; handle: string | null } | null;
}

export const SEARCH_LIMIT = 12;
export const SHORTEST_QUERY = 2;

/** The request for a trimmed query, its text encoded as a form parameter. */
export function searchPath(query: string): string {
  return `/search?${new URLSearchParams({ q: query, limit: String(SEARCH_LIMIT) }).toString()}`;
}

/** Where a match leads: its channel, or the direct conversation with the other member (mine without one). */
export function matchTarget(match: SearchMatch, myMemberId: string | null): string | null {
  const conversation = match.conversation;
  if (conversation === null) return null;
  if (conversation.kind === "channel") return `/c/${encodeURIComponent(conversation.id)}`;
  const member = conversation.otherMemberId ?? myMemberId;
  return member === null ? null : `/d/${encodeURIComponent(member)}`;
}

function textOrNull(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

function conversationOf(value: unknown): SearchMatch["conversation"] {
  if (!isRecord(value)) return null;
  const { id, kind } = value;
  if (typeof id !== "string" || (kind !== "channel" && kind !== "dm")) return null;
  return { id, kind, name: textOrNull(value["name"]), otherMemberId: textOrNull(value["otherMemberId"]) };
}

function authorOf(value: unknown): SearchMatch["author"] {
  if (!isRecord(value) || typeof value["name"] !== "string") return null;
  return { name: value["name"], handle: textOrNull(value["handle"]) };
}

/**
 * The matches of a reply; anything that is not a list reads as none. A match without an id is
 * left out; one without a usable conversation or author shows without it, and a missing body
 * reads as empty.
 */
export function repliedMatches(reply: unknown): SearchMatch[] {
  return listOf(isRecord(reply) ? reply["matches"] : undefined)
    .filter(isRecord)
    .filter((match) => textOf(match["id"]) !== "")
    .map((match) => ({
      id: textOf(match["id"]),
      bodyMd: textOf(match["bodyMd"]),
      ts: textOf(match["ts"]),
      conversation: conversationOf(match["conversation"]),
      author: authorOf(match["author"]),
    }));
}
