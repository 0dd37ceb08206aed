import { failure, jsonReply, noContent, type Reply } from "../http/reply.ts";
import type { Attachment, MemberRecord } from "../records.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, isText } from "./validate.ts";

// The workspace's file library: every file attached to a message the viewer can see or to a
// task comment, and deleting one (its author or an admin).
export function addFileLibraryRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/files",
      viewerRoute(({ services: { store } }, viewer) => jsonReply(200, { files: libraryOf(store, viewer) })),
    )
    .add("POST", "/files/delete", viewerRoute(deleteFile));
}

function authorOf(store: Store, memberId: string) {
  const member = store.members.get(memberId);
  if (!member) return undefined;
  return { kind: member.kind, handle: store.handleOf(member), name: store.nameOf(member.memberId) };
}

function fileFields(store: Store, attachment: Attachment) {
  const { key, name, contentType, size, url } = attachment;
  return { key, name, contentType, size, url, exists: store.files.has(key) };
}

function libraryOf(store: Store, viewer: Viewer) {
  const me = viewer.member.memberId;
  const fromMessages = store.conversationsOfMember(me).flatMap((conversation) =>
    store
      .messagesOf(conversation.id)
      .filter((message) => message.deletedAt === null)
      .flatMap((message) =>
        message.attachmentsJson.map((attachment) => ({
          source: "message",
          messageId: message.id,
          ...fileFields(store, attachment),
          author: authorOf(store, message.memberId),
          conversationKind: conversation.kind,
          conversationId: conversation.id,
          conversationName: conversation.kind === "channel" ? conversation.name : "",
          conversationOtherMemberId:
            conversation.kind === "dm" ? (conversation.members.find((entry) => entry.memberId !== me)?.memberId ?? me) : null,
          ts: message.ts,
        })),
      ),
  );
  const fromComments = [...store.tasks.values()]
    .filter((task) => task.workspaceId === viewer.workspace.id)
    .flatMap((task) =>
      task.comments.flatMap((comment) =>
        comment.attachmentsJson.map((attachment) => ({
          source: "task_comment",
          commentId: comment.id,
          ...fileFields(store, attachment),
          author: authorOf(store, comment.memberId),
          taskId: task.id,
          taskTitle: task.title,
          ts: comment.ts,
        })),
      ),
    );
  return [...fromMessages, ...fromComments].sort((a, b) => b.ts.localeCompare(a.ts));
}

function mayDelete(viewer: Viewer, author: MemberRecord | undefined): boolean {
  return viewer.member.role === "admin" || (author?.kind === "user" && author.memberId === viewer.member.memberId);
}

async function deleteFile(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const key = fields?.["key"];
  const source = fields?.["source"];
  const id = fields?.["id"];
  if (!isText(key, 200) || !isText(id, 200) || (source !== "message" && source !== "task_comment")) {
    return failure(400, "validation");
  }
  const { store } = context.services;
  const carrier =
    source === "message"
      ? store
          .conversationsOfMember(viewer.member.memberId)
          .flatMap((conversation) => store.messagesOf(conversation.id))
          .find((message) => message.id === id)
      : [...store.tasks.values()]
          .filter((task) => task.workspaceId === viewer.workspace.id)
          .flatMap((task) => task.comments)
          .find((comment) => comment.id === id);
  if (!carrier || !carrier.attachmentsJson.some((attachment) => attachment.key === key)) return failure(404, "not_found");
  if (!mayDelete(viewer, store.members.get(carrier.memberId))) return failure(403, "forbidden");
  carrier.attachmentsJson = carrier.attachmentsJson.filter((attachment) => attachment.key !== key);
  const file = store.files.get(key);
  if (file && file.workspaceId === viewer.workspace.id) store.files.delete(key);
  return noContent();
}
