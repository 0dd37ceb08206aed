import { isDirectConversationWith, type Conversation, type ConversationDetail, type DirectoryMember } from "../state/index.ts";

type Directory = Readonly<Record<string, DirectoryMember>>;

/** Shown while a name is not known yet. */
export const UNKNOWN_TITLE = "…";

/** {name} of the action texts: the channel's name, or "this channel". */
export function channelLabel(name: string | null | undefined): string {
  return name == null || name === "" ? "this channel" : name;
}

export function archiveConfirmText(name: string | null | undefined): string {
  return `Archive #${channelLabel(name)}? It'll be hidden for everyone but history is preserved.`;
}

export function deleteConfirmText(name: string | null | undefined): string {
  return `Permanently delete #${channelLabel(name)}? All messages, reactions, and memberships will be removed. This cannot be undone.`;
}

export function deletePromptText(name: string | null | undefined): string {
  return `Type the channel name (#${channelLabel(name)}) to confirm:`;
}

export const DELETE_MISMATCH_TEXT = "Name didn't match — not deleted.";

/** The user is a channel admin when their entry in the channel's members has the role "admin". */
export function isChannelAdmin(detail: ConversationDetail | undefined, myMemberId: string | undefined): boolean {
  return detail?.members.some((member) => member.memberId === myMemberId && member.role === "admin") ?? false;
}

export function memberCountText(count: number): string {
  return `${count} ${count === 1 ? "member" : "members"}`;
}

export function replyCountText(count: number): string {
  return `${count} ${count === 1 ? "reply" : "replies"}`;
}

/** The names of the other members of a conversation, joined; "…" until they are known. */
export function otherMemberNames(memberIds: readonly string[] | undefined, myMemberId: string | undefined, directory: Directory): string {
  const names = (memberIds ?? [])
    .filter((memberId) => memberId !== myMemberId)
    .map((memberId) => directory[memberId]?.name)
    .filter((name): name is string => typeof name === "string" && name !== "");
  return names.length === 0 ? UNKNOWN_TITLE : names.join(", ");
}

/** The typing line's text, or null when nobody but the user is typing. */
export function typingText(
  typing: Readonly<Record<string, number>> | undefined,
  myMemberId: string | undefined,
  directory: Directory,
): string | null {
  const names = Object.keys(typing ?? {})
    .filter((memberId) => memberId !== myMemberId)
    .map((memberId) => directory[memberId]?.name || "someone");
  return names.length === 0 ? null : `${names.join(", ")} is typing…`;
}

export interface PlaceholderFacts {
  readonly kind: "channel" | "dm" | undefined;
  readonly name: string | null | undefined;
  /** The other members' names, for a direct conversation. */
  readonly otherNames: string;
  readonly cardShown: boolean;
  /** The workspace's first agent's handle, when it has an agent. */
  readonly agentHandle: string | null;
  /** No agent has spoken in the first channel yet. */
  readonly fresh: boolean;
}

export function composerPlaceholder(facts: PlaceholderFacts): string {
  if (facts.kind === "dm") return `Message ${facts.otherNames}`;
  const base = `Message #${facts.name ?? ""}`;
  if (facts.cardShown && facts.agentHandle !== null && facts.fresh) return `${base} — try "@${facts.agentHandle} hello"`;
  return base;
}

/** Archived in the list entry or in the conversation itself. */
export function isArchived(entry: Conversation | undefined, detail: ConversationDetail | undefined): boolean {
  return entry?.archived === true || detail?.conversation.archived === true;
}

/** The direct conversation with a member; for the user's own id the note to self. */
export function findDirectConversation(
  conversations: readonly Conversation[],
  memberId: string,
  myMemberId: string,
): Conversation | undefined {
  return conversations.find((conversation) => isDirectConversationWith(conversation, memberId, myMemberId));
}
