import { olderInFront, type Message, type Reaction } from "../state/index.ts";

/** The reactions offered on every row's hover bar. */
export const quickReactions: readonly string[] = ["👍", "🎉", "✅", "👀", "🔥"];

export const GROUPING_WINDOW_MS = 5 * 60 * 1000;
const SHORT_ID = 6;
const UNCONFIRMED_PREFIX = "tmp_";
const OWN_OPTIMISTIC_AUTHOR = "me";

/** The directory fields a row reads. */
export interface RowMember {
  memberId: string;
  name?: string | null;
  handle?: string | null;
  kind?: string;
  avatarUrl?: string | null;
  title?: string | null;
}

export type RowDirectory = Readonly<Record<string, RowMember>>;

// The rows `visibleMessages` answered, by the messages they came from; weak, so a list no one holds goes.
const visibleOf = new WeakMap<readonly Message[], Message[]>();

/**
 * The messages a list shows: every one not deleted. For messages made by putting older ones in
 * front of a list it answered before (an older page loaded), only those are looked at.
 */
export function visibleMessages(messages: readonly Message[]): Message[] {
  const known = visibleOf.get(messages);
  if (known !== undefined) return known;
  const made = olderInFront(messages);
  const earlier = made === undefined ? undefined : visibleOf.get(made.base);
  const notDeleted = (message: Message) => !message.deletedAt;
  const rows =
    made !== undefined && earlier !== undefined
      ? messages.slice(0, made.added).filter(notDeleted).concat(earlier)
      : messages.filter(notDeleted);
  visibleOf.set(messages, rows);
  return rows;
}

/** Whether a row continues the one above: same author and thread, less than five minutes apart. */
export function isGroupedWith(previous: Message | undefined, message: Message): boolean {
  if (previous === undefined) return false;
  if (previous.memberId !== message.memberId) return false;
  if ((previous.parentId ?? null) !== (message.parentId ?? null)) return false;
  const gap = Math.abs(Date.parse(message.ts ?? "") - Date.parse(previous.ts ?? ""));
  return Number.isFinite(gap) && gap < GROUPING_WINDOW_MS;
}

/** A message the server has not confirmed yet: nothing on its row may call the server. */
export function isUnconfirmed(message: Pick<Message, "id">): boolean {
  return message.id.startsWith(UNCONFIRMED_PREFIX);
}

/** Whether the user wrote the message (an unconfirmed row's author is "me"). */
export function isOwnMessage(message: Pick<Message, "memberId">, meMemberId: string | null): boolean {
  return message.memberId === OWN_OPTIMISTIC_AUTHOR || (meMemberId !== null && message.memberId === meMemberId);
}

/** The author's name: the directory's, "me" for the user, else the start of the member id. */
export function authorName(memberId: string, directory: RowDirectory, meMemberId: string | null): string {
  const name = directory[memberId]?.name;
  if (name) return name;
  if (memberId === OWN_OPTIMISTIC_AUTHOR || memberId === meMemberId) return "me";
  return memberId.slice(0, SHORT_ID);
}

/** A reactor's name: "you" for the user, else the directory's name or handle, else the start of the id. */
export function reactorName(memberId: string, directory: RowDirectory, meMemberId: string | null): string {
  if (memberId === meMemberId) return "you";
  const member = directory[memberId];
  return member?.name || member?.handle || memberId.slice(0, SHORT_ID);
}

export interface ReactionGroup {
  emoji: string;
  memberIds: string[];
}

/** Reactions by emoji in order of first appearance, each with its reactors in order. */
export function groupReactions(reactions: readonly Reaction[]): ReactionGroup[] {
  const groups: ReactionGroup[] = [];
  for (const { emoji, memberId } of reactions) {
    const group = groups.find((held) => held.emoji === emoji);
    if (group === undefined) groups.push({ emoji, memberIds: [memberId] });
    else if (!group.memberIds.includes(memberId)) group.memberIds.push(memberId);
  }
  return groups;
}

/** Names as "A", "A and B" or "A, B, and C". */
export function joinNames(names: readonly string[]): string {
  if (names.length <= 1) return names[0] ?? "";
  if (names.length === 2) return names.join(" and ");
  return `${names.slice(0, -1).join(", ")}, and ${names.at(-1) ?? ""}`;
}

/** The short time of a message; nothing when the server gave no usable time. */
export function messageTime(message: Pick<Message, "ts">, format: (ts: string) => string): string {
  return message.ts === null ? "" : format(message.ts);
}

/** "1 reply" or "N replies". */
export function replyChipText(count: number): string {
  return `${count} ${count === 1 ? "reply" : "replies"}`;
}

export type HoverAction = "react" | "reply" | "markUnread" | "pin" | "report" | "edit" | "delete";

export interface HoverContext {
  own: boolean;
  unconfirmed: boolean;
  editing: boolean;
  spectator: boolean;
  inThread: boolean;
  canModerate: boolean;
  moderationAvailable: boolean;
  markUnreadOffered: boolean;
  pinOffered: boolean;
}

/** The actions of a row's hover bar, in their order; none while editing or before the server confirms. */
export function hoverActions(context: HoverContext): HoverAction[] {
  const { own, spectator, inThread } = context;
  if (context.editing || context.unconfirmed || (spectator && inThread)) return [];
  const actions: HoverAction[] = [];
  if (!spectator) actions.push("react");
  if (!inThread) actions.push("reply");
  if (context.markUnreadOffered) actions.push("markUnread");
  if (context.pinOffered) actions.push("pin");
  if (context.moderationAvailable && !own && !spectator) actions.push("report");
  if (own && !spectator) actions.push("edit");
  if ((own || context.canModerate) && !spectator) actions.push("delete");
  return actions;
}
