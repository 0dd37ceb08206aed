import type { Conversation, Me, Message, MessagePage, MessagesData } from "../types.ts";

export const MY_MEMBER_ID = "m_me";

/** A root message of conversation c1 with sequence number `seq` and id "m{seq}". */
export function message(seq: number, overrides: Partial<Message> = {}): Message {
  return {
    id: `m${seq}`,
    conversationId: "c1",
    memberId: "m_ada",
    parentId: null,
    bodyMd: `message ${seq}`,
    attachmentsJson: [],
    mentions: [],
    ts: new Date(Date.UTC(2026, 0, 1, 0, 0, seq)).toISOString(),
    reactions: [],
    replyCount: 0,
    seq,
    ...overrides,
  };
}

/** `row` as it is before the server numbered it: without a `seq` key. */
export function withoutSeq(row: Message): Message {
  const copy = { ...row };
  delete copy.seq;
  return copy;
}

/** Messages with the sequence numbers from `first` to `last`. */
export function messages(first: number, last: number): Message[] {
  return Array.from({ length: last - first + 1 }, (_, index) => message(first + index));
}

export function page(rows: Message[], hasMore = false): MessagePage {
  return { messages: rows, hasMore };
}

/** Cached list data with `pages`, oldest page first. */
export function listData(...pages: MessagePage[]): MessagesData {
  return { pages, pageParams: pages.map(() => null) };
}

export function conversation(id: string, overrides: Partial<Conversation> = {}): Conversation {
  return {
    id,
    kind: "channel",
    name: id,
    muted: false,
    archived: false,
    unreadCount: 0,
    unreadMentions: 0,
    lastMessageAt: null,
    memberIds: [MY_MEMBER_ID, "m_ada"],
    ...overrides,
  };
}

export function me(overrides: Partial<Me> = {}): Me {
  return {
    user: { id: "u_me", handle: "me" },
    memberId: MY_MEMBER_ID,
    workspaceId: "ws_1",
    workspaces: [{ id: "ws_1", name: "Team", role: "member" }],
    ...overrides,
  };
}

/** The seq numbers of `rows`, in order; rows without one show as their id. */
export function seqs(rows: readonly Message[]): (number | string)[] {
  return rows.map((row) => row.seq ?? row.id);
}
