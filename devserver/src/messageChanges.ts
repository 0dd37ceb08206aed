import type { Clock } from "./clock.ts";
import { isoAt } from "./clock.ts";
import type { LiveChannel } from "./live/channel.ts";
import { mentionedMembers } from "./messaging.ts";
import type { ConversationRecord, MessageRecord } from "./records.ts";
import { err, ok, type Result } from "./result.ts";
import type { Store } from "./store.ts";
import type { Viewer } from "./viewer.ts";

interface Deps {
  store: Store;
  live: LiveChannel;
  clock: Clock;
}

// An emoji is a short text without white space; the server does not judge which pictures count.
const MAX_EMOJI_CODE_POINTS = 16;

export type EditError = "not_author" | "empty_message";

// Replaces the text of the viewer's own message and announces it.
export function editMessage(
  { store, live, clock }: Deps,
  viewer: Viewer,
  message: MessageRecord,
  bodyMd: string,
): Result<MessageRecord, EditError> {
  if (message.memberId !== viewer.member.memberId) return err("not_author");
  if (bodyMd.trim() === "" && message.attachmentsJson.length === 0) return err("empty_message");
  message.bodyMd = bodyMd;
  message.mentions = mentionedMembers(store, viewer.workspace.id, bodyMd);
  message.editedAt = isoAt(clock());
  live.publish(
    viewer.workspace.id,
    {
      type: "message.edited",
      conversationId: message.conversationId,
      messageId: message.id,
      bodyMd: message.bodyMd,
      editedAt: message.editedAt,
    },
    { kind: "conversation", conversationId: message.conversationId },
  );
  return ok(message);
}

// The author, a workspace admin and an admin of the conversation may delete a message.
export function mayDelete(viewer: Viewer, conversation: ConversationRecord, message: MessageRecord): boolean {
  return message.memberId === viewer.member.memberId || isModerator(viewer, conversation);
}

export function isModerator(viewer: Viewer, conversation: ConversationRecord): boolean {
  return viewer.member.role === "admin" || isConversationAdmin(conversation, viewer.member.memberId);
}

export function isConversationAdmin(conversation: ConversationRecord, memberId: string): boolean {
  return conversation.members.some((entry) => entry.memberId === memberId && entry.role === "admin");
}

// Marks the message deleted (pages and pins leave it out); a deleted reply no longer counts on its root.
export function deleteMessage({ store, live, clock }: Deps, workspaceId: string, message: MessageRecord): void {
  message.deletedAt = isoAt(clock());
  if (message.parentId !== null) {
    const root = store.message(message.parentId);
    if (root) root.replyCount = Math.max(0, root.replyCount - 1);
  }
  live.publish(
    workspaceId,
    { type: "message.deleted", conversationId: message.conversationId, messageId: message.id },
    { kind: "conversation", conversationId: message.conversationId },
  );
}

export function isEmoji(value: unknown): value is string {
  if (typeof value !== "string" || value === "" || /\s/u.test(value)) return false;
  return [...value].length <= MAX_EMOJI_CODE_POINTS;
}

// Adds the viewer's reaction, or takes it back when it is there already.
export function toggleReaction({ live }: Deps, viewer: Viewer, message: MessageRecord, emoji: string): boolean {
  const memberId = viewer.member.memberId;
  const before = message.reactions.length;
  message.reactions = message.reactions.filter((r) => !(r.emoji === emoji && r.memberId === memberId));
  const added = message.reactions.length === before;
  if (added) message.reactions.push({ emoji, memberId });
  live.publish(
    viewer.workspace.id,
    { type: "reaction.toggled", conversationId: message.conversationId, messageId: message.id, memberId, emoji, added },
    { kind: "conversation", conversationId: message.conversationId },
  );
  return added;
}
