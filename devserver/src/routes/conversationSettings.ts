import { failure, jsonReply, noContent } from "../http/reply.ts";
import { newId } from "../ids.ts";
import { isModerator } from "../messageChanges.ts";
import type { ConversationRecord } from "../records.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { withConversation } from "./conversations.ts";
import { presentConversation, presentConversationDetail } from "./present.ts";
import { asObject, isText, type Fields } from "./validate.ts";

const MAX_NAME_CODE_POINTS = 80;
const MAX_TOPIC_CODE_POINTS = 250;
const MAX_NEW_MEMBERS = 50;

// Creating conversations, their settings and their members; typing signals.
export function addConversationSettingsRoutes(router: ApiRouter): void {
  router
    .add("POST", "/conversations", viewerRoute(createConversation))
    .add(
      "PATCH",
      "/conversations/:id",
      withChannelAdmin(async (context, viewer, conversation) => {
        const fields = await bodyFields(context);
        if (!fields) return failure(400, "validation");
        const name = fields["name"];
        const topic = fields["topic"];
        if (name !== undefined && channelName(name) === undefined) return failure(400, "validation");
        if (topic !== undefined && !(typeof topic === "string" && [...topic].length <= MAX_TOPIC_CODE_POINTS)) {
          return failure(400, "validation");
        }
        const newName = name === undefined ? undefined : channelName(name);
        if (newName !== undefined && nameTaken(context.services.store, conversation.workspaceId, newName, conversation.id)) {
          return failure(409, "name_taken");
        }
        if (newName !== undefined) conversation.name = newName;
        if (typeof topic === "string") conversation.topic = topic.trim();
        return jsonReply(200, presentConversationDetail(context.services.store, conversation, viewer.member.memberId));
      }),
    )
    .add(
      "DELETE",
      "/conversations/:id",
      withChannelAdmin(({ services: { store, live } }, viewer, conversation) => {
        const memberIds = conversation.members.map((entry) => entry.memberId);
        store.removeConversation(conversation.id);
        live.publish(
          viewer.workspace.id,
          { type: "membership.revoked", scope: "conversation", conversationId: conversation.id },
          { kind: "members", memberIds },
        );
        return noContent();
      }),
    )
    .add(
      "POST",
      "/conversations/:id/mute",
      withConversation(async (context, viewer, conversation) => {
        const muted = (await bodyFields(context))?.["muted"];
        if (typeof muted !== "boolean") return failure(400, "validation");
        context.services.store.readState(conversation.id, viewer.member.memberId).muted = muted;
        return jsonReply(200, { conversationId: conversation.id, muted });
      }),
    )
    .add("POST", "/conversations/:id/archive", withChannelAdmin(setArchived(true)))
    .add("POST", "/conversations/:id/unarchive", withChannelAdmin(setArchived(false)))
    .add(
      "POST",
      "/conversations/:id/typing",
      withConversation(({ services: { live } }, viewer, conversation) => {
        live.publish(
          viewer.workspace.id,
          { type: "typing", conversationId: conversation.id, memberId: viewer.member.memberId },
          { kind: "conversation", conversationId: conversation.id },
        );
        return noContent();
      }),
    )
    .add(
      "POST",
      "/conversations/:id/members",
      withChannel(async (context, viewer, conversation) => {
        const memberIds = workspaceMemberIds(context.services.store, viewer, (await bodyFields(context))?.["memberIds"]);
        if (!memberIds) return failure(400, "validation");
        const added = memberIds.filter((id) => !conversation.members.some((entry) => entry.memberId === id));
        for (const memberId of added) conversation.members.push({ memberId, role: "member" });
        context.services.live.subscribeMembers(conversation.id, added);
        return jsonReply(200, { memberIds: conversation.members.map((entry) => entry.memberId) });
      }),
    )
    .add(
      "DELETE",
      "/conversations/:id/members/:memberId",
      withChannel(({ params, services: { live } }, viewer, conversation) => {
        const memberId = params["memberId"] ?? "";
        if (memberId !== viewer.member.memberId && !isModerator(viewer, conversation)) return failure(403, "forbidden");
        const index = conversation.members.findIndex((entry) => entry.memberId === memberId);
        if (index < 0) return failure(404, "not_found");
        conversation.members.splice(index, 1);
        live.publish(
          viewer.workspace.id,
          { type: "membership.revoked", scope: "conversation", conversationId: conversation.id },
          { kind: "members", memberIds: [memberId] },
        );
        return noContent();
      }),
    );
}

type Handler = Parameters<typeof withConversation>[0];

// Channels only: direct conversations have fixed members and no settings.
function withChannel(handle: Handler) {
  return withConversation((context, viewer, conversation) =>
    conversation.kind === "channel" ? handle(context, viewer, conversation) : failure(400, "not_a_channel"),
  );
}

// Channels, for their admins (and the workspace's admins).
function withChannelAdmin(handle: Handler) {
  return withChannel((context, viewer, conversation) =>
    isModerator(viewer, conversation) ? handle(context, viewer, conversation) : failure(403, "forbidden"),
  );
}

function setArchived(archived: boolean): Handler {
  return ({ services: { store } }, viewer, conversation) => {
    conversation.archived = archived;
    return jsonReply(200, presentConversation(store, conversation, viewer.member.memberId));
  };
}

async function bodyFields(context: RequestContext): Promise<Fields | undefined> {
  const body = await context.json();
  return body.ok ? asObject(body.value) : undefined;
}

function channelName(value: unknown): string | undefined {
  if (!isText(value, 4 * MAX_NAME_CODE_POINTS)) return undefined;
  const name = value.trim();
  return name !== "" && [...name].length <= MAX_NAME_CODE_POINTS ? name : undefined;
}

function nameTaken(store: Store, workspaceId: string, name: string, exceptId: string | null): boolean {
  return [...store.conversations.values()].some(
    (c) => c.workspaceId === workspaceId && c.kind === "channel" && c.id !== exceptId && c.name === name,
  );
}

// Distinct member ids of the viewer's workspace, or undefined when any is not one.
function workspaceMemberIds(store: Store, viewer: Viewer, value: unknown): string[] | undefined {
  if (!Array.isArray(value) || value.length > MAX_NEW_MEMBERS) return undefined;
  const ids = new Set<string>();
  for (const id of value) {
    if (typeof id !== "string" || store.members.get(id)?.workspaceId !== viewer.workspace.id) return undefined;
    ids.add(id);
  }
  return [...ids];
}

// {kind: "dm", memberIds}: the direct conversation of the viewer with those members, created
// when there is none (no other member: the note to self). {kind: "channel", name}: a new
// channel with its creator as admin.
async function createConversation(context: RequestContext, viewer: Viewer) {
  const { store, live } = context.services;
  const fields = await bodyFields(context);
  const self = viewer.member.memberId;
  let conversation: ConversationRecord;
  if (fields?.["kind"] === "dm") {
    const others = workspaceMemberIds(store, viewer, fields["memberIds"]);
    if (!others) return failure(400, "validation");
    const memberIds = [self, ...others.filter((id) => id !== self)];
    const existing = findDirect(store, viewer.workspace.id, memberIds);
    if (existing) return jsonReply(200, presentConversation(store, existing, self));
    conversation = {
      id: newId("c"),
      workspaceId: viewer.workspace.id,
      kind: "dm",
      name: "",
      topic: "",
      archived: false,
      members: memberIds.map((memberId) => ({ memberId, role: "member" as const })),
    };
  } else if (fields?.["kind"] === "channel") {
    const name = channelName(fields["name"]);
    if (name === undefined) return failure(400, "validation");
    if (nameTaken(store, viewer.workspace.id, name, null)) return failure(409, "name_taken");
    conversation = {
      id: newId("c"),
      workspaceId: viewer.workspace.id,
      kind: "channel",
      name,
      topic: "",
      archived: false,
      members: [{ memberId: self, role: "admin" }],
    };
  } else {
    return failure(400, "validation");
  }
  store.conversations.set(conversation.id, conversation);
  live.subscribeMembers(
    conversation.id,
    conversation.members.map((entry) => entry.memberId),
  );
  return jsonReply(201, presentConversation(store, conversation, self));
}

function findDirect(store: Store, workspaceId: string, memberIds: string[]): ConversationRecord | undefined {
  const wanted = [...memberIds].sort().join("\u0000");
  return [...store.conversations.values()].find(
    (c) =>
      c.workspaceId === workspaceId &&
      c.kind === "dm" &&
      c.members
        .map((entry) => entry.memberId)
        .sort()
        .join("\u0000") === wanted,
  );
}
