import type { Store } from "./store.ts";
import type { Viewer } from "./viewer.ts";

export const SEARCH_LIMITS = { defaultLimit: 12, maxLimit: 50, minQuery: 2, maxQuery: 200 } as const;

export interface SearchMatch {
  id: string;
  bodyMd: string;
  ts: string;
  conversation: { id: string; kind: "channel" | "dm"; name: string; otherMemberId: string | null };
  author: { name: string; handle: string } | null;
}

// Messages (thread replies too) of the viewer's conversations in the current workspace whose text
// contains `text`, ignoring case, newest first; shorter queries find nothing.
export function searchMessages(store: Store, viewer: Viewer, text: string, limit: number): SearchMatch[] {
  if (text.length < SEARCH_LIMITS.minQuery) return [];
  const wanted = text.toLocaleLowerCase();
  const myMemberId = viewer.member.memberId;
  const matches: SearchMatch[] = [];
  for (const conversation of store.conversationsOfMember(myMemberId)) {
    if (conversation.workspaceId !== viewer.workspace.id) continue;
    const other = conversation.members.find((entry) => entry.memberId !== myMemberId)?.memberId ?? null;
    const place = {
      id: conversation.id,
      kind: conversation.kind,
      name: conversation.kind === "dm" ? (other ? store.nameOf(other) : "") : conversation.name,
      otherMemberId: conversation.kind === "dm" ? other : null,
    };
    for (const message of store.messagesOf(conversation.id)) {
      if (message.deletedAt !== null || !message.bodyMd.toLocaleLowerCase().includes(wanted)) continue;
      const author = store.members.get(message.memberId);
      matches.push({
        id: message.id,
        bodyMd: message.bodyMd,
        ts: message.ts,
        conversation: place,
        author: author ? { name: store.nameOf(author.memberId), handle: store.handleOf(author) } : null,
      });
    }
  }
  return matches.sort((a, b) => b.ts.localeCompare(a.ts)).slice(0, limit);
}
