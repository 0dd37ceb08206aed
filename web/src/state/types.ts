import type { InfiniteData } from "@tanstack/react-query";
import type { Message as LiveMessage } from "../live/events.ts";

/** The signed-in user's account. */
export interface MeUser {
  id: string;
  name?: string;
  handle: string | null;
  email?: string;
  avatarUrl?: string | null;
  avatarColor?: string | null;
  statusEmoji?: string | null;
  statusText?: string | null;
  statusExpiresAt?: string | null;
}

/** One workspace the signed-in user belongs to. */
export interface MeWorkspace {
  id: string;
  name: string;
  handle?: string;
  role: string;
  mission?: string | null;
  budgetUsdMonth?: number | null;
}

/** The reply of GET "/me". */
export interface Me {
  user: MeUser;
  memberId: string;
  /** Null while the user has no workspace yet. */
  workspaceId: string | null;
  workspaces: MeWorkspace[];
  /** True for the read-only spectator view. */
  spectator?: boolean;
}

/** The reply of GET "/auth/config". */
export interface AuthConfig {
  /** "vorsanta": people sign in only through the account service. */
  mode: string;
  vorsantaLogin?: boolean;
}

/** An element of the conversation list. */
export interface Conversation {
  id: string;
  kind: "channel" | "dm";
  name: string | null;
  muted: boolean;
  archived: boolean;
  unreadCount: number;
  unreadMentions: number;
  /** ISO time of the newest message. */
  lastMessageAt: string | null;
  memberIds: string[];
}

/** The reply of GET "/conversations/{id}". */
export interface ConversationDetail {
  conversation: {
    id: string;
    kind: "channel" | "dm";
    name: string | null;
    topic?: string | null;
    archived: boolean;
  };
  members: { memberId: string; role: string }[];
}

export interface Reaction {
  emoji: string;
  memberId: string;
}

/** A message as the client keeps it: the live form with its two lists checked. */
export interface Message extends Omit<LiveMessage, "attachmentsJson" | "reactions"> {
  attachmentsJson: unknown[];
  reactions: Reaction[];
}

/** One page of a message list, oldest message first. */
export interface MessagePage {
  messages: Message[];
  /** Older messages exist. */
  hasMore: boolean;
}

/** Where an older page ends: before a sequence number or, without one, before a time. */
export type OlderPageParam = { seq: number } | { ts: string };

/** The newest page is requested without a parameter. */
export type MessagePageParam = OlderPageParam | null;

/** A message list in the cache: its pages, oldest page first, the newest page last. */
export type MessagesData = InfiniteData<MessagePage, MessagePageParam>;

/** An element of the pins of a conversation. */
export interface Pin {
  id: string;
  memberId: string;
  pinnedBy: string | null;
  bodyMd: string;
}
