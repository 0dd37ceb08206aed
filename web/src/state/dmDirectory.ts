import type { MemberStatus } from "./memberStatus.ts";
import type { MemberRecord } from "./serverRecords.ts";

/** One member of the sidebar's direct-message list. */
export interface DirectoryEntry {
  memberId: string;
  name: string;
  agent: boolean;
  /** The newest message of the direct conversation with this member; null without one. */
  lastMessageAt: string | null;
  /** The custom status of a person; null for agents. */
  profile: MemberStatus | null;
}

interface DirectConversation {
  readonly memberIds: readonly string[];
  readonly lastMessageAt: string | null;
}

/**
 * Whether a conversation is the direct one between me and a member: kind "dm" with both among
 * its members; for my own id the note to self, whose only member is me.
 */
export function isDirectConversationWith(
  conversation: { readonly kind: string; readonly memberIds: readonly string[] },
  memberId: string,
  myMemberId: string,
): boolean {
  if (conversation.kind !== "dm") return false;
  const ids = conversation.memberIds;
  if (memberId === myMemberId) return ids.length === 1 && ids[0] === myMemberId;
  return ids.includes(memberId) && ids.includes(myMemberId);
}

/** A time to order by; unreadable or missing ones sort with the members without a conversation. */
function orderTime(lastMessageAt: string | null): number | null {
  if (lastMessageAt === null) return null;
  const time = Date.parse(lastMessageAt);
  return Number.isNaN(time) ? null : time;
}

function isNewer(candidate: string | null, known: string | null): boolean {
  return (orderTime(candidate) ?? -Infinity) > (orderTime(known) ?? -Infinity);
}

/**
 * The newest-message time of the direct conversation with each other member
 * (the first member id that is not mine); of two with the same member, the
 * more recent one counts.
 */
function lastMessageByMember(myMemberId: string, conversations: readonly DirectConversation[]) {
  const byMember = new Map<string, string | null>();
  for (const { memberIds, lastMessageAt } of conversations) {
    const other = memberIds.find((memberId) => memberId !== myMemberId);
    if (other === undefined) continue;
    const known = byMember.get(other);
    if (known === undefined || isNewer(lastMessageAt, known)) byMember.set(other, lastMessageAt);
  }
  return byMember;
}

function entryOf(member: MemberRecord, lastMessageAt: string | null): DirectoryEntry {
  const agent = member.kind === "agent";
  return {
    memberId: member.memberId,
    name: member.name ?? "",
    agent,
    lastMessageAt,
    profile: agent
      ? null
      : {
          statusEmoji: member.statusEmoji ?? null,
          statusText: member.statusText ?? null,
          statusExpiresAt: member.statusExpiresAt ?? null,
        },
  };
}

/**
 * Every member but me (people and agents), the one with the most recent
 * direct message first, members without one last, then by name in the
 * locale's collation.
 */
export function dmDirectory(
  myMemberId: string,
  members: readonly MemberRecord[],
  directConversations: readonly DirectConversation[],
): DirectoryEntry[] {
  const lastMessages = lastMessageByMember(myMemberId, directConversations);
  const collator = new Intl.Collator();
  return members
    .filter((member) => member.memberId !== myMemberId)
    .map((member) => entryOf(member, lastMessages.get(member.memberId) ?? null))
    .sort((a, b) => {
      const timeA = orderTime(a.lastMessageAt);
      const timeB = orderTime(b.lastMessageAt);
      if (timeA !== timeB) {
        if (timeA === null) return 1;
        if (timeB === null) return -1;
        return timeB - timeA;
      }
      return collator.compare(a.name, b.name);
    });
}
