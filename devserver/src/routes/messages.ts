import { isoAt } from "../clock.ts";
import { failure, jsonReply, noContent, type Reply } from "../http/reply.ts";
import { deleteMessage, editMessage, isEmoji, mayDelete, toggleReaction } from "../messageChanges.ts";
import { MAX_BODY_LENGTH, postMessage } from "../messaging.ts";
import type { ConversationRecord, MessageRecord } from "../records.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { withConversation } from "./conversations.ts";
import { presentMessage } from "./present.ts";
import { asObject, isText } from "./validate.ts";

export function addMessageRoutes(router: ApiRouter): void {
  router
    .add(
      "POST",
      "/conversations/:id/messages",
      withConversation(async (context, viewer, conversation) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const fields = asObject(body.value);
        const bodyMd = fields?.["bodyMd"] ?? "";
        const parentId = fields?.["parentId"] ?? null;
        const attachments = fields?.["attachments"] ?? [];
        if (!isText(bodyMd, MAX_BODY_LENGTH) || !(parentId === null || isText(parentId, 200)) || !Array.isArray(attachments)) {
          return failure(400, "validation");
        }
        const posted = postMessage(context.services, viewer, conversation, { bodyMd, parentId, attachments });
        if (!posted.ok) return failure(posted.error === "conversation_archived" ? 403 : 400, posted.error);
        context.services.agentRuns.onMessage(viewer.workspace.id, conversation, posted.value);
        return jsonReply(201, { message: presentMessage(posted.value) });
      }),
    )
    .add(
      "PATCH",
      "/messages/:id",
      withWritableMessage(async (context, viewer, message) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const bodyMd = asObject(body.value)?.["bodyMd"];
        if (!isText(bodyMd, MAX_BODY_LENGTH)) return failure(400, "validation");
        const edited = editMessage(context.services, viewer, message, bodyMd);
        if (!edited.ok) return failure(edited.error === "not_author" ? 403 : 400, edited.error);
        return jsonReply(200, { message: presentMessage(edited.value) });
      }),
    )
    .add(
      "DELETE",
      "/messages/:id",
      withWritableMessage((context, viewer, message, conversation) => {
        if (!mayDelete(viewer, conversation, message)) return failure(403, "forbidden");
        deleteMessage(context.services, viewer.workspace.id, message);
        return noContent();
      }),
    )
    .add(
      "POST",
      "/messages/:id/reactions",
      withWritableMessage(async (context, viewer, message) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const emoji = asObject(body.value)?.["emoji"];
        if (!isEmoji(emoji)) return failure(400, "validation");
        const added = toggleReaction(context.services, viewer, message, emoji);
        return jsonReply(200, { added, reactions: structuredClone(message.reactions) });
      }),
    )
    .add(
      "POST",
      "/messages/:id/pin",
      withMessage(({ services: { live, clock } }, viewer, message) => {
        message.pinnedAt = message.pinnedAt === null ? isoAt(clock()) : null;
        message.pinnedBy = message.pinnedAt === null ? null : viewer.member.memberId;
        live.publish(
          viewer.workspace.id,
          {
            type: "message.pinned",
            conversationId: message.conversationId,
            messageId: message.id,
            pinnedAt: message.pinnedAt,
            memberId: viewer.member.memberId,
          },
          { kind: "conversation", conversationId: message.conversationId },
        );
        return jsonReply(200, { message: presentMessage(message) });
      }),
    )
    .add(
      "POST",
      "/messages/:id/unread-from",
      withMessage(({ services: { store, live } }, viewer, message) => {
        // Unread from a thread reply means unread from its root, the row the channel list shows.
        const root = message.parentId === null ? message : store.message(message.parentId);
        const memberId = viewer.member.memberId;
        store.readState(message.conversationId, memberId).lastReadSeq = (root?.seq ?? message.seq) - 1;
        live.publish(
          viewer.workspace.id,
          {
            type: "conversation.read",
            conversationId: message.conversationId,
            memberId,
            lastReadAt: null,
            unread: true,
          },
          { kind: "members", memberIds: [memberId] },
        );
        return jsonReply(200, { conversationId: message.conversationId });
      }),
    );
}

type MessageHandler = (
  context: RequestContext,
  viewer: Viewer,
  message: MessageRecord,
  conversation: ConversationRecord,
) => Promise<Reply> | Reply;

// Routes on one message of a conversation the viewer is in; anything else answers 404.
function withMessage(handle: MessageHandler) {
  return viewerRoute((context, viewer) => {
    const { store } = context.services;
    const message = store.message(context.params["id"] ?? "");
    const visible = message && message.deletedAt === null && store.visibleConversation(message.conversationId, viewer.member.memberId);
    return message && visible ? handle(context, viewer, message, visible) : failure(404, "not_found");
  });
}

// The same, for changes: an archived conversation is read-only.
function withWritableMessage(handle: MessageHandler) {
  return withMessage((context, viewer, message, conversation) =>
    conversation.archived ? failure(403, "conversation_archived") : handle(context, viewer, message, conversation),
  );
}
