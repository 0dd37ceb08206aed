import type { Conversation } from "../state/types.ts";
import { formatDeepLink, parseDeepLink } from "./deepLink.ts";
import { markdownToPlain } from "./markdownToPlain.ts";

export type SkipReason =
  "not_a_message" | "malformed" | "no_identity" | "own" | "deleted" | "unknown_conversation" | "muted" | "not_addressed" | "empty";

export type NotificationDecision =
  { action: "skip"; reason: SkipReason } | { action: "inapp" } | { action: "show"; title: string; body: string; link: string; tag: string };

export type NotificationConversation = Pick<Conversation, "kind" | "name" | "muted" | "memberIds">;

/** What the decision reads, captured when the event arrives. */
export interface NotificationContext {
  meMemberId: string | null;
  workspaceId: string | null;
  windowFocused: boolean;
  openConversationId: string | null;
  conversation(conversationId: string): NotificationConversation | null;
  memberName(memberId: string): string | null;
}

/** A live event as delivered; its fields are checked here, not trusted. */
export interface IncomingEvent {
  type: string;
  [field: string]: unknown;
}

const UNKNOWN_SENDER = "Tallowin";
const ATTACHMENT_MARK = "📎 ";

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function notificationBody(message: Record<string, unknown>): string {
  const plain = typeof message.bodyMd === "string" ? markdownToPlain(message.bodyMd) : "";
  if (plain !== "") return plain;
  const attachments = message.attachmentsJson;
  const first: unknown = Array.isArray(attachments) ? attachments[0] : undefined;
  if (isRecord(first) && typeof first.name === "string" && first.name !== "") return ATTACHMENT_MARK + first.name;
  return "";
}

function messageLink(workspaceId: string, conversationId: string, messageId: string): string {
  const withMessage = formatDeepLink({ kind: "conversation", workspaceId, conversationId, messageId });
  if (parseDeepLink(withMessage)) return withMessage;
  return formatDeepLink({ kind: "conversation", workspaceId, conversationId, messageId: null });
}

/** Whether an incoming live event deserves a native notification; the first matching rule wins. */
export function decideNotification(event: IncomingEvent, context: NotificationContext): NotificationDecision {
  if (event.type !== "message.new") return { action: "skip", reason: "not_a_message" };
  const { conversationId, message } = event;
  if (typeof conversationId !== "string" || !isRecord(message)) return { action: "skip", reason: "malformed" };
  const { id: messageId, memberId: senderId } = message;
  if (typeof messageId !== "string" || typeof senderId !== "string") return { action: "skip", reason: "malformed" };
  const { meMemberId, workspaceId } = context;
  if (!meMemberId || !workspaceId) return { action: "skip", reason: "no_identity" };
  if (senderId === meMemberId) return { action: "skip", reason: "own" };
  if (message.deletedAt) return { action: "skip", reason: "deleted" };
  const conversation = context.conversation(conversationId);
  if (!conversation) return { action: "skip", reason: "unknown_conversation" };
  if (conversation.muted) return { action: "skip", reason: "muted" };
  const mentions = Array.isArray(message.mentions) ? (message.mentions as unknown[]) : [];
  if (conversation.kind !== "dm" && !mentions.includes(meMemberId)) return { action: "skip", reason: "not_addressed" };
  const body = notificationBody(message);
  if (body === "") return { action: "skip", reason: "empty" };
  if (context.windowFocused && context.openConversationId === conversationId) return { action: "inapp" };
  const sender = context.memberName(senderId) || UNKNOWN_SENDER;
  const channelName = conversation.kind === "channel" && conversation.name ? ` · #${conversation.name}` : "";
  return {
    action: "show",
    title: sender + channelName,
    body,
    link: messageLink(workspaceId, conversationId, messageId),
    tag: conversationId,
  };
}
