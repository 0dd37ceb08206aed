import { failure, type Headers } from "../http/reply.ts";
import { fileRoute, type ApiRouter } from "./context.ts";

// Types a browser would run script in; served sandboxed so an uploaded page cannot act as the app.
const ACTIVE_TYPES = /^(text\/html|application\/xhtml\+xml|image\/svg\+xml|text\/xml|application\/xml|[^/]+\/[^;]*\+xml)/i;

export function filePath(id: string, name: string): string {
  return `/api/files/${encodeURIComponent(id)}/${encodeURIComponent(name)}`;
}

export function addFileRoutes(router: ApiRouter): void {
  const serve = fileRoute(({ params, services: { store } }, viewer) => {
    const file = store.files.get(params["id"] ?? "");
    if (!file || file.workspaceId !== viewer.workspace.id) return failure(404, "not_found");
    return {
      status: 200,
      raw: { contentType: file.contentType || "application/octet-stream", data: file.data },
      headers: userFileHeaders(file.contentType, file.name),
    };
  });
  router.add("GET", "/files/:id", serve).add("GET", "/files/:id/:name", serve);
}

// The headers of every file a user or an outside address supplied.
export function userFileHeaders(contentType: string, name: string): Headers {
  const headers: Headers = {
    "x-content-type-options": "nosniff",
    "content-disposition": `inline; filename*=UTF-8''${encodeURIComponent(name)}`,
    "cache-control": "private, no-store",
  };
  if (ACTIVE_TYPES.test(contentType)) headers["content-security-policy"] = "sandbox";
  return headers;
}
