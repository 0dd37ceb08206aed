import type { AgentRecord, ConversationRecord, MemberRecord, MessageRecord, UserRecord } from "../records.ts";
import type { Store } from "../store.ts";

// JSON forms of the records, as the client reads them. Secrets (password hashes) never appear.

export function presentUser(user: UserRecord) {
  return {
    id: user.id,
    email: user.email,
    name: user.name,
    handle: user.handle,
    avatarUrl: user.avatarUrl ?? null,
    avatarColor: user.avatarColor,
    statusEmoji: user.statusEmoji,
    statusText: user.statusText,
    statusExpiresAt: user.statusExpiresAt,
  };
}

export function presentHuman(user: UserRecord, member: MemberRecord) {
  return { ...presentUser(user), memberId: member.memberId, kind: "user", role: member.role };
}

export function presentAgentMember(agent: AgentRecord, member: MemberRecord) {
  return {
    memberId: member.memberId,
    id: agent.id,
    kind: "agent",
    name: agent.name,
    handle: agent.handle,
    title: agent.title,
    agentKind: agent.agentKind,
    status: agent.status,
    brief: agent.brief,
    avatarColor: agent.avatarColor,
  };
}

// The agent record of the agent screens, where `kind` is the agent's runtime.
export function presentAgent(agent: AgentRecord, memberId: string) {
  return {
    id: agent.id,
    memberId,
    name: agent.name,
    handle: agent.handle,
    title: agent.title,
    status: agent.status,
    pauseReason: "",
    kind: agent.agentKind,
    agentKind: agent.agentKind,
    adapter: agent.adapter,
    model: agent.model,
    brief: agent.brief,
    avatarColor: agent.avatarColor,
  };
}

// A conversation as one member sees it: a direct conversation is named after the other person,
// and the unread counters count root messages of others after the member's read mark.
export function presentConversation(store: Store, conversation: ConversationRecord, memberId: string) {
  const state = store.readState(conversation.id, memberId);
  const messages = store.messagesOf(conversation.id).filter((m) => m.parentId === null && m.deletedAt === null);
  const unread = messages.filter((m) => m.seq > state.lastReadSeq && m.memberId !== memberId);
  const other = conversation.members.find((entry) => entry.memberId !== memberId);
  return {
    id: conversation.id,
    kind: conversation.kind,
    name: conversation.kind === "dm" && other ? store.nameOf(other.memberId) : conversation.name,
    topic: conversation.topic,
    muted: state.muted,
    archived: conversation.archived,
    unreadCount: unread.length,
    unreadMentions: unread.filter((m) => m.mentions.includes(memberId)).length,
    lastMessageAt: messages.at(-1)?.ts ?? null,
    memberIds: conversation.members.map((entry) => entry.memberId),
  };
}

export function presentConversationDetail(store: Store, conversation: ConversationRecord, memberId: string) {
  const listed = presentConversation(store, conversation, memberId);
  return {
    conversation: {
      id: listed.id,
      kind: listed.kind,
      name: listed.name,
      topic: listed.topic,
      archived: listed.archived,
    },
    members: conversation.members.map((entry) => ({ memberId: entry.memberId, role: entry.role })),
  };
}

export function presentMessage(message: MessageRecord): MessageRecord {
  return structuredClone(message);
}
