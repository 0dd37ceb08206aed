import { failure, jsonReply } from "../http/reply.ts";
import { analyticsReport } from "../analyticsReport.ts";
import { viewerRoute, type ApiRouter } from "./context.ts";

const MAX_DAYS = 365;

export function addInboxRoutes(router: ApiRouter): void {
  router.add(
    "GET",
    "/analytics",
    viewerRoute(({ url, services: { store, clock } }, viewer) => {
      const days = Number(url.searchParams.get("days") ?? "7");
      if (!Number.isInteger(days) || days < 1 || days > MAX_DAYS) return failure(400, "validation");
      return jsonReply(200, analyticsReport(store, viewer.workspace.id, days, clock()));
    }),
  );
}
