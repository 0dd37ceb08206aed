import { agentOversightFields, recentRunsOf } from "../agentOversight.ts";
import { failure, jsonReply } from "../http/reply.ts";
import type { Store } from "../store.ts";
import { resolveViewer, type Viewer } from "../viewer.ts";
import { accountRoute, viewerRoute, type ApiRouter } from "./context.ts";
import { presentAgent, presentAgentMember, presentHuman, presentUser } from "./present.ts";

export function addPeopleRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/me",
      accountRoute(({ services: { store } }, { session, user }) => {
        const viewer = resolveViewer(store, session);
        return jsonReply(200, {
          user: presentUser(user),
          memberId: viewer?.member.memberId ?? null,
          workspaceId: viewer?.workspace.id ?? null,
          workspaces: store.membersOfUser(user.id).flatMap((member) => {
            const workspace = store.workspaces.get(member.workspaceId);
            return workspace
              ? [
                  {
                    id: workspace.id,
                    name: workspace.name,
                    role: member.role,
                    mission: workspace.mission ?? "",
                    budgetUsdMonth: workspace.budgetUsdMonth ?? null,
                  },
                ]
              : [];
          }),
          spectator: false,
        });
      }),
    )
    .add(
      "GET",
      "/members",
      viewerRoute(({ services: { store } }, viewer) => jsonReply(200, workspacePeople(store, viewer))),
    )
    .add(
      "GET",
      "/workspaces/:id/members",
      viewerRoute(({ params, services: { store } }, viewer) => {
        if (params["id"] !== viewer.workspace.id) return failure(404, "not_found");
        const members = store
          .membersOfWorkspace(viewer.workspace.id)
          .flatMap((member) => (member.userId ? [{ userId: member.userId, role: member.role }] : []));
        return jsonReply(200, { members });
      }),
    )
    .add(
      "GET",
      "/auth/invites",
      viewerRoute(({ services: { store } }, viewer) => jsonReply(200, { invites: openInvites(store, viewer) })),
    )
    .add(
      "GET",
      "/agents",
      viewerRoute(({ services: { store } }, viewer) => jsonReply(200, { agents: workspaceAgents(store, viewer) })),
    )
    .add(
      "GET",
      "/agents/:id",
      viewerRoute(({ params, services: { store } }, viewer) => {
        const found = workspaceAgents(store, viewer).find((agent) => agent.id === params["id"]);
        if (!found) return failure(404, "not_found");
        const channels = store
          .conversationsOfMember(found.memberId)
          .map((conversation) => ({ id: conversation.id, kind: conversation.kind, name: conversation.name }));
        return jsonReply(200, {
          agent: { ...found, ...agentOversightFields(store, found.id, found.status) },
          channels,
          recentRuns: recentRunsOf(store, found.id),
        });
      }),
    );
}

function workspacePeople(store: Store, viewer: Viewer) {
  const humans = [];
  const agents = [];
  for (const member of store.membersOfWorkspace(viewer.workspace.id)) {
    const user = member.userId ? store.users.get(member.userId) : undefined;
    const agent = member.agentId ? store.agents.get(member.agentId) : undefined;
    const title = store.people.titles.get(member.memberId);
    if (user) humans.push({ ...presentHuman(user, member), ...(title ? { title } : {}) });
    if (agent) agents.push(presentAgentMember(agent, member));
  }
  return { humans, agents };
}

function workspaceAgents(store: Store, viewer: Viewer) {
  return store.membersOfWorkspace(viewer.workspace.id).flatMap((member) => {
    const agent = member.agentId ? store.agents.get(member.agentId) : undefined;
    return agent ? [presentAgent(agent, member.memberId)] : [];
  });
}

// The invitations sent into the viewer's team that nobody has accepted yet.
function openInvites(store: Store, viewer: Viewer) {
  return [...store.people.sentInvites.values()].flatMap((sent) => {
    const invite = store.invites.get(sent.digest);
    if (sent.workspaceId !== viewer.workspace.id || !invite || invite.acceptedAt !== null) return [];
    return [
      {
        id: sent.id,
        email: sent.email,
        createdAt: new Date(sent.createdAt).toISOString(),
        expiresAt: new Date(invite.expiresAt).toISOString(),
      },
    ];
  });
}
