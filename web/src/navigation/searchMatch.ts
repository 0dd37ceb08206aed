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

/** The matches of a reply; anything that is not a list reads as none. */
export function repliedMatches(reply: unknown): SearchMatch[] {
  const matches = (reply as { matches?: unknown } | null | undefined)?.matches;
  return Array.isArray(matches) ? (matches as SearchMatch[]) : [];
}
