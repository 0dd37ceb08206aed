import { newId } from "../ids.js";
import { failure, jsonReply } from "../http/reply.js";
import { accountRoute, type ApiRouter } from "./context.js";
import { asObject } from "./validate.js";

const MAX_WORKSPACE_NAME = 100;

export function addWorkspaceRoutes(router: ApiRouter): void {
  router.add(
    "POST",
    "/workspaces",
    // {name}: a new team with its creator as admin and a "general" channel; it becomes the
    // creator's current workspace.
    accountRoute(async (context, { user }) => {
      const body = await context.json();
      if (!body.ok) return body.error;
      const raw = asObject(body.value)?.["name"];
      const name = typeof raw === "string" ? raw.trim() : "";
      if (name === "" || name.length > MAX_WORKSPACE_NAME) return failure(400, "validation");
      const { store } = context.services;
      const workspace = { id: newId("ws"), name };
      const memberId = newId("m");
      store.workspaces.set(workspace.id, workspace);
      store.members.set(memberId, {
        memberId,
        workspaceId: workspace.id,
        kind: "user",
        userId: user.id,
        agentId: null,
        role: "admin",
      });
      const channelId = newId("c");
      store.conversations.set(channelId, {
        id: channelId,
        workspaceId: workspace.id,
        kind: "channel",
        name: "general",
        topic: "",
        archived: false,
        members: [{ memberId, role: "admin" }],
      });
      store.currentWorkspaces.set(user.id, workspace.id);
      return jsonReply(201, { id: workspace.id, name: workspace.name });
    }),
  );
}
