import { failure, jsonReply, noContent } from "../http/reply.ts";
import { searchMessages, SEARCH_LIMITS } from "../messageSearch.ts";
import { accountRoute, viewerRoute, type ApiRouter } from "./context.ts";

export function addNavigationRoutes(router: ApiRouter): void {
  router
    .add(
      "POST",
      "/workspaces/:id/switch",
      // Makes one of the person's own workspaces the current one; any other id answers 404.
      accountRoute(({ params, services: { store } }, { user }) => {
        const workspaceId = params["id"] ?? "";
        const seat = store.membersOfUser(user.id).find((member) => member.workspaceId === workspaceId);
        if (!seat || !store.workspaces.has(workspaceId)) return failure(404, "not_found");
        store.currentWorkspaces.set(user.id, workspaceId);
        return noContent();
      }),
    )
    .add(
      "GET",
      "/search",
      // ?q=text&limit=n: messages of the viewer's conversations whose text contains q, newest first.
      viewerRoute(({ url, services: { store } }, viewer) => {
        const query = url.searchParams;
        const text = (query.get("q") ?? "").trim();
        const limit = Number(query.get("limit") ?? String(SEARCH_LIMITS.defaultLimit));
        if (!Number.isInteger(limit) || limit < 1 || limit > SEARCH_LIMITS.maxLimit) return failure(400, "validation");
        if (text.length > SEARCH_LIMITS.maxQuery) return failure(400, "validation");
        return jsonReply(200, { matches: searchMessages(store, viewer, text, limit) });
      }),
    );
}
