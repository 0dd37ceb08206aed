import { failure, jsonReply } from "../http/reply.ts";
import { createTeam } from "../teams.ts";
import { accountRoute, type ApiRouter } from "./context.ts";
import { asObject } from "./validate.ts";

const MAX_WORKSPACE_NAME = 100;

export function addWorkspaceRoutes(router: ApiRouter): void {
  router.add(
    "POST",
    "/workspaces",
    // {name}: a new team with its creator as admin and a "general" channel.
    accountRoute(async (context, { user }) => {
      const body = await context.json();
      if (!body.ok) return body.error;
      const raw = asObject(body.value)?.["name"];
      const name = typeof raw === "string" ? raw.trim() : "";
      if (name === "" || name.length > MAX_WORKSPACE_NAME) return failure(400, "validation");
      const workspace = createTeam(context.services.store, user.id, name);
      return jsonReply(201, { id: workspace.id, name: workspace.name });
    }),
  );
}
