import { isoAt } from "../clock.ts";
import { failure, jsonReply, type Reply } from "../http/reply.ts";
import { newId, newSecret } from "../ids.ts";
import type { AppRecord } from "../platformRecords.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { publicRoute, viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { userFileHeaders } from "./files.ts";
import { asObject, isText } from "./validate.ts";

const MAX_NAME = 120;
const REVIEW_DECISIONS = ["approve", "reject"];
// A hosted page may run its own script, but in an opaque origin: it cannot act as the app.
const HOSTED_POLICY = "sandbox allow-scripts";

function isHtml(contentType: string): boolean {
  return contentType.toLowerCase().includes("html");
}

function healthOf(store: Store, app: AppRecord): string {
  return store.files.has(app.artifactId) ? "healthy" : "missing_artifact";
}

function present(context: RequestContext, app: AppRecord) {
  const { store } = context.services;
  return {
    id: app.id,
    name: app.name,
    status: app.status,
    taskId: app.taskId,
    previewUrl: new URL(`/api/app-previews/${app.previewToken}`, context.url).href,
    publicUrl: app.status === "published" ? new URL(`/api/public-apps/${app.id}`, context.url).href : null,
    deployments: [
      { id: `${app.id}_d1`, artifactId: app.artifactId, artifactVersion: app.artifactVersion, healthStatus: healthOf(store, app) },
    ],
    logs: app.logs.map(({ id, event, message }) => ({ id, event, message })),
    createdAt: app.createdAt,
  };
}

function log(context: RequestContext, app: AppRecord, event: string, message: string): void {
  app.logs.unshift({ id: newId("alog"), event, message, at: isoAt(context.services.clock()) });
}

function hosted(store: Store, app: AppRecord | undefined): Reply {
  const file = app && store.files.get(app.artifactId);
  if (!app || !file) return failure(404, "not_found");
  const headers = { ...userFileHeaders(file.contentType, file.name), "content-security-policy": HOSTED_POLICY };
  return { status: 200, raw: { contentType: file.contentType, data: file.data }, headers };
}

function workspaceApp(context: RequestContext, viewer: Viewer): AppRecord | undefined {
  const app = context.services.store.apps.get(context.params["id"] ?? "");
  return app && app.workspaceId === viewer.workspace.id ? app : undefined;
}

// App previews of tasks' HTML deliverables, their publication requests and reviews, and the hosting.
export function addPlatformAppRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/apps",
      viewerRoute((context, viewer) =>
        jsonReply(200, {
          apps: [...context.services.store.apps.values()]
            .filter((app) => app.workspaceId === viewer.workspace.id)
            .reverse()
            .map((app) => present(context, app)),
        }),
      ),
    )
    .add("POST", "/apps", viewerRoute(createApp))
    .add(
      "POST",
      "/apps/:id/request-publish",
      viewerRoute((context, viewer) => {
        const app = workspaceApp(context, viewer);
        if (!app) return failure(404, "not_found");
        if (app.status !== "preview") return failure(409, "not_in_preview");
        app.status = "pending";
        log(context, app, "publish.requested", `by @${viewer.user.handle}`);
        return jsonReply(200, { app: present(context, app) });
      }),
    )
    .add(
      "POST",
      "/apps/:id/review",
      viewerRoute(async (context, viewer) => {
        const body = await context.json();
        if (!body.ok) return body.error;
        const decision = asObject(body.value)?.["decision"];
        if (!REVIEW_DECISIONS.includes(decision as string)) return failure(400, "validation");
        const app = workspaceApp(context, viewer);
        if (!app) return failure(404, "not_found");
        if (app.status !== "pending") return failure(409, "not_pending");
        if (viewer.member.role !== "admin") return failure(403, "forbidden");
        // A rejected request leaves the preview as it was, to be requested again.
        app.status = decision === "approve" ? "published" : "preview";
        log(context, app, decision === "approve" ? "publish.approved" : "publish.rejected", `by @${viewer.user.handle}`);
        return jsonReply(200, { app: present(context, app) });
      }),
    )
    .add(
      "GET",
      "/app-previews/:token",
      publicRoute(({ params, services: { store } }) =>
        hosted(
          store,
          [...store.apps.values()].find((app) => app.previewToken === params["token"]),
        ),
      ),
    )
    .add(
      "GET",
      "/public-apps/:id",
      publicRoute(({ params, services: { store } }) => {
        const app = store.apps.get(params["id"] ?? "");
        return hosted(store, app?.status === "published" ? app : undefined);
      }),
    );
}

async function createApp(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const { store, clock } = context.services;
  const name = typeof fields?.["name"] === "string" ? fields["name"].trim() : "";
  const taskId = fields?.["taskId"];
  const artifactId = fields?.["artifactId"];
  const task = typeof taskId === "string" ? store.tasks.get(taskId) : undefined;
  const artifact = typeof artifactId === "string" ? store.artifacts.get(artifactId) : undefined;
  if (name === "" || !isText(name, MAX_NAME) || !task || task.workspaceId !== viewer.workspace.id) {
    return failure(400, "validation");
  }
  if (!artifact || artifact.taskId !== task.id) return failure(400, "unknown_artifact");
  if (!isHtml(artifact.contentType)) return failure(400, "not_html");
  const app: AppRecord = {
    id: newId("app"),
    workspaceId: viewer.workspace.id,
    name,
    taskId: task.id,
    artifactId: artifact.id,
    artifactVersion: artifact.version,
    status: "preview",
    previewToken: newSecret(),
    createdAt: isoAt(clock()),
    logs: [],
  };
  log(context, app, "deploy.created", `${artifact.name} v${artifact.version}`);
  log(context, app, "health.checked", healthOf(store, app));
  store.apps.set(app.id, app);
  return jsonReply(201, { app: present(context, app) });
}
