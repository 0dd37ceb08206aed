import { isoAt } from "../clock.js";
import { failure, jsonReply, type Reply } from "../http/reply.js";
import { MAX_BODY_LENGTH, postMessage } from "../messaging.js";
import type { MessageRecord } from "../records.js";
import type { Viewer } from "../viewer.js";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.js";
import { withConversation } from "./conversations.js";
import { presentMessage } from "./present.js";
import { asObject, isText } from "./validate.js";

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
        if (
          !isText(bodyMd, MAX_BODY_LENGTH) ||
          !(parentId === null || isText(parentId, 200)) ||
          !Array.isArray(attachments)
        ) {
          return failure(400, "validation");
        }
        const posted = postMessage(context.services, viewer, conversation, { bodyMd, parentId, attachments });
        if (!posted.ok) return failure(posted.error === "conversation_archived" ? 403 : 400, posted.error);
        return jsonReply(201, { message: presentMessage(posted.value) });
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

type MessageHandler = (context: RequestContext, viewer: Viewer, message: MessageRecord) => Reply;

// Routes on one message of a conversation the viewer is in; anything else answers 404.
function withMessage(handle: MessageHandler) {
  return viewerRoute((context, viewer) => {
    const { store } = context.services;
    const message = store.message(context.params["id"] ?? "");
    const visible =
      message &&
      message.deletedAt === null &&
      store.visibleConversation(message.conversationId, viewer.member.memberId);
    return message && visible ? handle(context, viewer, message) : failure(404, "not_found");
  });
}
