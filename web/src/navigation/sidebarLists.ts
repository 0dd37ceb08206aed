import { isDirectConversationWith, type Conversation, type DirectoryEntry } from "../state/index.ts";

/** A count beside a sidebar entry; `mention` draws it in the mention style. */
export interface SidebarBadge {
  count: number;
  mention: boolean;
}

/** The conversation the route shows: a channel by id, a direct message by the member's conversation. */
export type OpenRoute = { kind: "channel"; id: string } | { kind: "dm"; memberId: string } | { kind: "other" };

export function openRouteOf(pathname: string): OpenRoute {
  const match = /^\/(c|d)\/([^/]+)\/?$/.exec(pathname);
  if (match === null || match[2] === undefined) return { kind: "other" };
  const id = decodeURIComponent(match[2]);
  return match[1] === "c" ? { kind: "channel", id } : { kind: "dm", memberId: id };
}

/** The direct conversation with a member (for my own id the note to self), not archived; of several, the first in the list. */
export function directConversationWith(
  conversations: readonly Conversation[],
  myMemberId: string,
  otherMemberId: string,
): Conversation | undefined {
  return conversations.find((conversation) => !conversation.archived && isDirectConversationWith(conversation, otherMemberId, myMemberId));
}

/** The id of the conversation the route shows, when it is in the list. */
export function openConversationId(route: OpenRoute, conversations: readonly Conversation[], myMemberId: string): string | null {
  if (route.kind === "channel") return route.id;
  if (route.kind === "dm") return directConversationWith(conversations, myMemberId, route.memberId)?.id ?? null;
  return null;
}

/** A conversation's counts show unless it is the open one, which shows them only when marked unread. */
export function countsShown(conversationId: string, openId: string | null, markedUnread: ReadonlySet<string>): boolean {
  return conversationId !== openId || markedUnread.has(conversationId);
}

/** The channels of the sidebar: not archived, in the list's order. */
export function sidebarChannels(conversations: readonly Conversation[]): Conversation[] {
  return conversations.filter((conversation) => conversation.kind === "channel" && !conversation.archived);
}

export interface ChannelItem {
  conversation: Conversation;
  unread: boolean;
  badge: SidebarBadge | null;
}

/** A channel with its unread class and badge: mentions first, else the unread count. */
export function channelItem(conversation: Conversation, shown: boolean): ChannelItem {
  const unread = shown && conversation.unreadCount > 0;
  let badge: SidebarBadge | null = null;
  if (shown && conversation.unreadMentions > 0) badge = { count: conversation.unreadMentions, mention: true };
  else if (unread) badge = { count: conversation.unreadCount, mention: false };
  return { conversation, unread, badge };
}

export interface DirectItem {
  entry: DirectoryEntry;
  conversationId: string | null;
  unread: boolean;
  badge: SidebarBadge | null;
}

/** A direct-message entry: unread when its conversation has unread messages and its counts show. */
export function directItem(
  entry: DirectoryEntry,
  conversations: readonly Conversation[],
  myMemberId: string,
  openId: string | null,
  markedUnread: ReadonlySet<string>,
): DirectItem {
  const conversation = directConversationWith(conversations, myMemberId, entry.memberId);
  if (conversation === undefined) return { entry, conversationId: null, unread: false, badge: null };
  const unread = countsShown(conversation.id, openId, markedUnread) && conversation.unreadCount > 0;
  return {
    entry,
    conversationId: conversation.id,
    unread,
    badge: unread ? { count: conversation.unreadCount, mention: true } : null,
  };
}

/** The presence dot's class: agents "agent working" or "agent", people "on" or "off". */
export function presenceClass(agent: boolean, presence: string | null | undefined): string {
  if (agent) return presence === "working" ? "pres agent working" : "pres agent";
  return presence === "online" ? "pres on" : "pres off";
}
