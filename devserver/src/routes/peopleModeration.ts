import { failure, jsonReply } from "../http/reply.ts";
import { newId } from "../ids.ts";
import type { ReportRecord } from "../peopleRecords.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject } from "./validate.ts";

const REASONS = ["spam", "harassment", "inappropriate", "other"];
const ACTIONS = ["remove_message", "handled", "dismiss"];
const MAX_NOTE = 500;

// Blocks kept per person, reports on members and messages, and the admins' queue.
export function addPeopleModerationRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/blocks",
      viewerRoute(({ services: { store } }, viewer) =>
        jsonReply(200, {
          blocks: ownBlocks(store, viewer).map((block) => ({
            memberId: block.memberId,
            createdAt: new Date(block.createdAt).toISOString(),
          })),
        }),
      ),
    )
    .add(
      "POST",
      "/blocks",
      viewerRoute(async (context, viewer) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const memberId = asObject(body.value)?.["memberId"];
        const { store, clock } = context.services;
        if (typeof memberId !== "string" || store.members.get(memberId)?.workspaceId !== viewer.workspace.id) {
          return failure(404, "member_not_found");
        }
        if (memberId === viewer.member.memberId) return failure(400, "validation");
        if (!ownBlocks(store, viewer).some((block) => block.memberId === memberId)) {
          store.people.blocks.push({ workspaceId: viewer.workspace.id, by: viewer.member.memberId, memberId, createdAt: clock() });
        }
        return jsonReply(200, { ok: true });
      }),
    )
    .add(
      "DELETE",
      "/blocks/:memberId",
      viewerRoute(({ params, services: { store } }, viewer) => {
        const index = store.people.blocks.findIndex(
          (block) => block.by === viewer.member.memberId && block.memberId === params["memberId"],
        );
        if (index >= 0) store.people.blocks.splice(index, 1);
        return jsonReply(200, { ok: true });
      }),
    )
    .add(
      "POST",
      "/members/:id/report",
      viewerRoute((context, viewer) => report(context, viewer, "member")),
    )
    .add(
      "POST",
      "/messages/:id/report",
      viewerRoute((context, viewer) => report(context, viewer, "message")),
    )
    .add(
      "GET",
      "/reports",
      viewerRoute(({ url, services: { store } }, viewer) => {
        if (viewer.member.role !== "admin") return failure(403, "admin_only");
        const open = url.searchParams.get("status") !== "closed";
        const reports = [...store.people.reports.values()]
          .filter((entry) => entry.workspaceId === viewer.workspace.id && (entry.resolution === null) === open)
          .sort((a, b) => b.createdAt - a.createdAt)
          .slice(0, 50)
          .map((entry) => presentReport(store, entry));
        return jsonReply(200, { reports });
      }),
    )
    .add(
      "POST",
      "/reports/:id/resolve",
      viewerRoute(async (context, viewer) => {
        if (viewer.member.role !== "admin") return failure(403, "admin_only");
        const body = await context.json();
        if (!body.ok) return body.error;
        const action = asObject(body.value)?.["action"];
        const { store, clock } = context.services;
        const entry = store.people.reports.get(context.params["id"] ?? "");
        if (!entry || entry.workspaceId !== viewer.workspace.id) return failure(404, "not_found");
        if (typeof action !== "string" || !ACTIONS.includes(action)) return failure(400, "validation");
        if (action === "remove_message" && entry.targetKind !== "message") return failure(400, "validation");
        entry.resolution = action;
        entry.resolvedAt = clock();
        return jsonReply(200, { ok: true });
      }),
    );
}

function ownBlocks(store: Store, viewer: Viewer) {
  return store.people.blocks.filter((block) => block.workspaceId === viewer.workspace.id && block.by === viewer.member.memberId);
}

async function report(context: RequestContext, viewer: Viewer, targetKind: "member" | "message") {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const reason = fields?.["reason"];
  const note = fields?.["note"] ?? "";
  if (typeof reason !== "string" || !REASONS.includes(reason) || typeof note !== "string" || [...note].length > MAX_NOTE) {
    return failure(400, "validation");
  }
  const { store, clock } = context.services;
  const targetId = context.params["id"] ?? "";
  const target = targetKind === "member" ? memberSnapshot(store, viewer, targetId) : messageSnapshot(store, viewer, targetId);
  if (!target) return failure(404, "not_found");
  const id = newId("rep");
  store.people.reports.set(id, {
    id,
    workspaceId: viewer.workspace.id,
    targetKind,
    targetId,
    reason,
    note: note.trim(),
    reporterMemberId: viewer.member.memberId,
    targetName: target.name,
    snapshot: target.snapshot,
    createdAt: clock(),
    resolution: null,
    resolvedAt: null,
  });
  return jsonReply(201, { id });
}

function memberSnapshot(store: Store, viewer: Viewer, memberId: string) {
  const member = store.members.get(memberId);
  if (member?.workspaceId !== viewer.workspace.id) return undefined;
  const user = member.userId ? store.users.get(member.userId) : undefined;
  const name = store.nameOf(memberId);
  return {
    name,
    snapshot: { name, statusEmoji: user?.statusEmoji ?? null, statusText: user?.statusText ?? null, avatarUrl: user?.avatarUrl ?? null },
  };
}

function messageSnapshot(store: Store, viewer: Viewer, messageId: string) {
  const message = store.message(messageId);
  const conversation = message ? store.visibleConversation(message.conversationId, viewer.member.memberId) : undefined;
  if (!message || !conversation) return undefined;
  const name = store.nameOf(message.memberId);
  return {
    name,
    snapshot: {
      name,
      conversationKind: conversation.kind,
      conversationName: conversation.kind === "dm" ? null : conversation.name,
      text: message.bodyMd,
    },
  };
}

function presentReport(store: Store, entry: ReportRecord) {
  return {
    id: entry.id,
    targetKind: entry.targetKind,
    reason: entry.reason,
    createdAt: new Date(entry.createdAt).toISOString(),
    reporter: { name: store.nameOf(entry.reporterMemberId) },
    targetName: entry.targetName,
    snapshot: entry.snapshot,
    note: entry.note,
    status: entry.resolution === null ? "open" : "closed",
    resolution: entry.resolution,
    resolvedAt: entry.resolvedAt === null ? null : new Date(entry.resolvedAt).toISOString(),
  };
}
