import type { Clock } from "./clock.ts";
import { isoAt } from "./clock.ts";
import { newId } from "./ids.ts";
import { notifyMentions } from "./mentionNotifications.ts";
import type { LiveChannel } from "./live/channel.ts";
import type { Attachment, ConversationRecord, MessageRecord } from "./records.ts";
import { err, ok, type Result } from "./result.ts";
import type { Store } from "./store.ts";
import type { Viewer } from "./viewer.ts";

export const MAX_BODY_LENGTH = 40_000;
export const MAX_ATTACHMENTS = 10;
const MENTION = /(^|[^A-Za-z0-9_])@([A-Za-z0-9_-]+)/g;

export interface NewMessage {
  bodyMd: string;
  parentId: string | null;
  attachments: unknown[];
}

export type PostError = "empty_message" | "invalid_parent" | "invalid_attachment" | "conversation_archived";

// Who writes: a signed-in person, or an agent answering on its own.
export type Author = Pick<Viewer, "member" | "workspace">;

// Adds a message (or a thread reply, which also counts on its root) and announces it live.
export function postMessage(
  deps: { store: Store; live: LiveChannel; clock: Clock },
  viewer: Author,
  conversation: ConversationRecord,
  input: NewMessage,
): Result<MessageRecord, PostError> {
  const { store, live, clock } = deps;
  if (conversation.archived) return err("conversation_archived");
  const attachments = resolveAttachments(store, viewer.workspace.id, input.attachments);
  if (!attachments) return err("invalid_attachment");
  if (input.bodyMd.trim() === "" && attachments.length === 0) return err("empty_message");
  let root: MessageRecord | undefined;
  if (input.parentId !== null) {
    root = store.message(input.parentId);
    if (!root || root.conversationId !== conversation.id || root.parentId !== null || root.deletedAt !== null) {
      return err("invalid_parent");
    }
  }
  const message: MessageRecord = {
    id: newId("msg"),
    conversationId: conversation.id,
    memberId: viewer.member.memberId,
    parentId: input.parentId,
    bodyMd: input.bodyMd,
    attachmentsJson: attachments,
    mentions: mentionedMembers(store, viewer.workspace.id, input.bodyMd),
    ts: isoAt(clock()),
    reactions: [],
    replyCount: 0,
    seq: store.lastSeq(conversation.id) + 1,
    editedAt: null,
    deletedAt: null,
    pinnedAt: null,
    pinnedBy: null,
  };
  store.addMessage(message);
  if (root) root.replyCount += 1;
  live.publish(
    viewer.workspace.id,
    { type: "message.new", conversationId: conversation.id, message: liveMessage(message) },
    { kind: "conversation", conversationId: conversation.id },
  );
  notifyMentions(deps, conversation, message);
  return ok(message);
}

export function mentionedMembers(store: Store, workspaceId: string, bodyMd: string): string[] {
  const found = new Set<string>();
  for (const match of bodyMd.matchAll(MENTION)) {
    const member = match[2] && store.memberByHandle(workspaceId, match[2]);
    if (member) found.add(member.memberId);
  }
  return [...found];
}

// Attachments must be files already stored in this workspace; their stored facts are used, not
// what the request claims about them.
function resolveAttachments(store: Store, workspaceId: string, given: unknown[]): Attachment[] | undefined {
  if (given.length > MAX_ATTACHMENTS) return undefined;
  const attachments: Attachment[] = [];
  for (const entry of given) {
    const url = typeof entry === "object" && entry !== null ? (entry as { url?: unknown }).url : undefined;
    const file = [...store.files.values()].find((f) => f.url === url && f.workspaceId === workspaceId);
    if (!file) return undefined;
    attachments.push({
      key: file.id,
      name: file.name,
      size: file.data.length,
      contentType: file.contentType,
      url: file.url,
    });
  }
  return attachments;
}

// The message as "message.new" carries it: only the keys of the compact live body.
export function liveMessage(message: MessageRecord) {
  return {
    id: message.id,
    conversationId: message.conversationId,
    memberId: message.memberId,
    parentId: message.parentId,
    bodyMd: message.bodyMd,
    attachmentsJson: message.attachmentsJson,
    mentions: message.mentions,
    ts: message.ts,
    reactions: message.reactions,
    replyCount: message.replyCount,
    seq: message.seq,
  };
}
