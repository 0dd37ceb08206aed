import { isoAt } from "../clock.ts";
import { failure, jsonReply, noContent } from "../http/reply.ts";
import type { NotificationRecord } from "../records.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, isText } from "./validate.ts";

const MAX_LIMIT = 100;

export function addNotificationRoutes(router: ApiRouter): void {
  router
    .add("GET", "/notifications", viewerRoute(listNotifications))
    .add(
      "POST",
      "/notifications/read-all",
      viewerRoute((context, viewer) => markRead(context, viewer, ownNotifications(context, viewer), "all")),
    )
    .add(
      "POST",
      "/notifications/read-by-conversation",
      viewerRoute(async (context, viewer) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const conversationId = asObject(body.value)?.["conversationId"];
        if (!isText(conversationId, 200)) return failure(400, "validation");
        const matching = ownNotifications(context, viewer).filter((n) => n.conversationId === conversationId);
        return markRead(context, viewer, matching, "each");
      }),
    )
    .add(
      "POST",
      "/notifications/:id/read",
      viewerRoute((context, viewer) => {
        const notification = ownNotifications(context, viewer).find((n) => n.id === context.params["id"]);
        return notification ? markRead(context, viewer, [notification], "each") : failure(404, "not_found");
      }),
    );
}

function ownNotifications({ services: { store } }: RequestContext, viewer: Viewer): NotificationRecord[] {
  return [...store.notifications.values()]
    .filter((n) => n.memberId === viewer.member.memberId)
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt));
}

// Newest first; `before` (an ISO time, from `nextBefore`) continues an earlier page.
function listNotifications(context: RequestContext, viewer: Viewer) {
  const query = context.url.searchParams;
  const limit = Number(query.get("limit") ?? "30");
  const before = query.get("before");
  if (!Number.isInteger(limit) || limit < 1 || limit > MAX_LIMIT || (before !== null && Number.isNaN(Date.parse(before)))) {
    return failure(400, "validation");
  }
  const older = ownNotifications(context, viewer).filter((n) => before === null || n.createdAt < before);
  const page = older.slice(0, limit);
  const hasMore = older.length > limit;
  return jsonReply(200, {
    notifications: page.map(({ memberId: _owner, ...notification }) => notification),
    hasMore,
    nextBefore: hasMore ? (page.at(-1)?.createdAt ?? null) : null,
  });
}

// Marks unread ones read and tells the owner's sockets: one event per notification, or a single
// one with a null id when everything was marked.
function markRead(
  { services: { live, clock } }: RequestContext,
  viewer: Viewer,
  notifications: NotificationRecord[],
  announce: "all" | "each",
) {
  const at = isoAt(clock());
  const audience = { kind: "members", memberIds: [viewer.member.memberId] } as const;
  const changed = notifications.filter((n) => n.readAt === null);
  for (const notification of changed) notification.readAt = at;
  if (announce === "all") {
    live.publish(viewer.workspace.id, { type: "notification.read", notificationId: null }, audience);
  } else {
    for (const n of changed) live.publish(viewer.workspace.id, { type: "notification.read", notificationId: n.id }, audience);
  }
  return noContent();
}
