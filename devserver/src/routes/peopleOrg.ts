import { failure, jsonReply } from "../http/reply.ts";
import { digestSecret, newId, newSecret } from "../ids.ts";
import type { MemberRecord } from "../records.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter } from "./context.ts";
import { asObject, isText } from "./validate.ts";

const INVITE_DAYS = 7;
const DAY = 24 * 60 * 60 * 1000;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

// The reporting lines of the team and invitations by e-mail. The stand-in sends no mail, so
// every invitation answers with its link to pass on by hand.
export function addPeopleOrgRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/org",
      viewerRoute(({ services: { store } }, viewer) => jsonReply(200, { nodes: orgNodes(store, viewer) })),
    )
    .add(
      "POST",
      "/org/assign",
      // {memberId, reportsTo}: a new manager, or null for the top; a choice that makes a cycle is refused.
      viewerRoute(async (context, viewer) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const fields = asObject(body.value);
        const memberId = fields?.["memberId"];
        const reportsTo = fields?.["reportsTo"];
        const { store } = context.services;
        if (!isText(memberId, 200) || !(reportsTo === null || isText(reportsTo, 200))) return failure(400, "validation");
        if (!teamMember(store, viewer, memberId)) return failure(404, "member_not_found");
        if (reportsTo !== null) {
          if (!teamMember(store, viewer, reportsTo)) return failure(404, "member_not_found");
          if (store.people.isAtOrBelow(reportsTo, memberId)) return failure(409, "would_cycle");
        }
        store.people.reportsTo.set(memberId, reportsTo);
        return jsonReply(200, { ok: true });
      }),
    )
    .add(
      "POST",
      "/auth/invite",
      // {email}: a one-time join link into the viewer's team.
      viewerRoute(async (context, viewer) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const raw = asObject(body.value)?.["email"];
        const email = typeof raw === "string" ? raw.trim() : "";
        if (email.length > 320 || !EMAIL.test(email)) return failure(400, "invalid_email");
        const { store, clock } = context.services;
        const now = clock();
        const token = newSecret();
        const digest = digestSecret(token);
        store.invites.set(digest, { workspaceId: viewer.workspace.id, email, expiresAt: now + INVITE_DAYS * DAY, acceptedAt: null });
        const id = newId("inv");
        store.people.sentInvites.set(id, { id, digest, workspaceId: viewer.workspace.id, email, createdAt: now });
        return jsonReply(201, { inviteUrl: `${context.url.origin}/invite/${token}`, emailSent: false });
      }),
    );
}

function teamMember(store: Store, viewer: Viewer, memberId: string): MemberRecord | undefined {
  const member = store.members.get(memberId);
  return member?.workspaceId === viewer.workspace.id ? member : undefined;
}

function orgNodes(store: Store, viewer: Viewer) {
  return store.membersOfWorkspace(viewer.workspace.id).flatMap((member) => {
    const reportsTo = store.people.managerOf(member.memberId);
    const user = member.userId ? store.users.get(member.userId) : undefined;
    if (user) {
      const title = store.people.titles.get(member.memberId);
      return [
        {
          memberId: member.memberId,
          name: user.name,
          handle: user.handle,
          ...(title ? { title } : {}),
          kind: "user",
          avatarColor: user.avatarColor,
          reportsTo,
        },
      ];
    }
    const agent = member.agentId ? store.agents.get(member.agentId) : undefined;
    if (agent) {
      return [
        {
          memberId: member.memberId,
          name: agent.name,
          handle: agent.handle,
          ...(agent.title ? { title: agent.title } : {}),
          kind: "agent",
          status: agent.status,
          avatarColor: agent.avatarColor,
          reportsTo,
        },
      ];
    }
    return [];
  });
}
