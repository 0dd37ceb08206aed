import { isoAt } from "../clock.ts";
import { failure, jsonReply, noContent, type Reply } from "../http/reply.ts";
import type { ConversationRecord, MessageRecord } from "../records.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { presentConversation, presentConversationDetail, presentMessage } from "./present.ts";

const DEFAULT_PAGE = 50;
const MAX_PAGE = 200;

export function addConversationRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/conversations",
      viewerRoute(({ services: { store } }, viewer) => {
        const memberId = viewer.member.memberId;
        const conversations = store.conversationsOfMember(memberId).map((c) => presentConversation(store, c, memberId));
        return jsonReply(200, { conversations });
      }),
    )
    .add(
      "GET",
      "/conversations/:id",
      withConversation(({ services: { store } }, viewer, conversation) =>
        jsonReply(200, presentConversationDetail(store, conversation, viewer.member.memberId)),
      ),
    )
    .add("GET", "/conversations/:id/messages", withConversation(messagePage))
    .add(
      "GET",
      "/conversations/:id/pins",
      withConversation(({ services: { store } }, _viewer, conversation) => {
        const pins = store
          .messagesOf(conversation.id)
          .filter((m) => m.pinnedAt !== null && m.deletedAt === null)
          .sort((a, b) => (b.pinnedAt ?? "").localeCompare(a.pinnedAt ?? ""))
          .map(presentMessage);
        return jsonReply(200, { pins });
      }),
    )
    .add(
      "POST",
      "/conversations/:id/read",
      withConversation(({ services: { store, live, clock } }, viewer, { id: conversationId }) => {
        const memberId = viewer.member.memberId;
        store.readState(conversationId, memberId).lastReadSeq = store.lastSeq(conversationId);
        live.publish(
          viewer.workspace.id,
          { type: "conversation.read", conversationId, memberId, lastReadAt: isoAt(clock()), unread: false },
          { kind: "members", memberIds: [memberId] },
        );
        return noContent();
      }),
    );
}

type ConversationHandler = (context: RequestContext, viewer: Viewer, conversation: ConversationRecord) => Promise<Reply> | Reply;

// Routes on one conversation: a conversation the viewer is not in answers 404, like a missing one.
export function withConversation(handle: ConversationHandler) {
  return viewerRoute((context, viewer) => {
    const id = context.params["id"] ?? "";
    const visible = context.services.store.visibleConversation(id, viewer.member.memberId);
    return visible ? handle(context, viewer, visible) : failure(404, "not_found");
  });
}

// One page of a conversation's root list or of one thread, oldest first, ending before
// `beforeSeq` (or the time `before`) when given.
function messagePage({ url, services: { store } }: RequestContext, _viewer: Viewer, conversation: ConversationRecord) {
  const conversationId = conversation.id;
  const query = url.searchParams;
  const limit = positiveInteger(query.get("limit") ?? String(DEFAULT_PAGE));
  const beforeSeq = query.has("beforeSeq") ? positiveInteger(query.get("beforeSeq") ?? "") : undefined;
  const before = query.has("before") ? Date.parse(query.get("before") ?? "") : undefined;
  if (limit === null || limit > MAX_PAGE || beforeSeq === null || Number.isNaN(before)) {
    return failure(400, "validation");
  }
  const parentId = query.get("parent_id");
  if (parentId !== null) {
    const root = store.message(parentId);
    if (!root || root.conversationId !== conversationId || root.parentId !== null) return failure(404, "not_found");
  }
  const older = (message: MessageRecord) =>
    beforeSeq !== undefined ? message.seq < beforeSeq : before === undefined || Date.parse(message.ts) < before;
  const matching = store.messagesOf(conversationId).filter((m) => m.parentId === parentId && m.deletedAt === null && older(m));
  return jsonReply(200, {
    messages: matching.slice(-limit).map(presentMessage),
    hasMore: matching.length > limit,
  });
}

function positiveInteger(text: string): number | null {
  if (!/^[1-9][0-9]{0,8}$/.test(text)) return null;
  return Number(text);
}
