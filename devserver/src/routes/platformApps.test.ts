import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

interface App {
  id: string;
  status: string;
  previewUrl: string;
  publicUrl: string | null;
  deployments: { healthStatus: string }[];
  logs: { event: string; message: string }[];
}

function client(server: RunningServer, token: string) {
  return (method: string, path: string, body?: unknown) =>
    call(server, `/api${path}`, body === undefined ? { method, headers: bearer(token) } : jsonInit(method, body, bearer(token)));
}

const pricingPage = { taskId: "task_pricing", artifactId: "art_pricing_html", name: "Pricing" };

describe("app previews", () => {
  it("host a task's HTML deliverable sandboxed, and publish it only after an admin's approval", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const ben = client(server, await signInWithToken(server, "ben@example.com"));
      const created = await ben("POST", "/apps", pricingPage);
      assert.equal(created.status, 201);
      const app = (created.body as { app: App }).app;
      assert.deepEqual([app.status, app.deployments[0]?.healthStatus, app.publicUrl], ["preview", "healthy", null]);
      assert.deepEqual(
        app.logs.map((entry) => entry.event),
        ["health.checked", "deploy.created"],
      );

      const preview = await fetch(app.previewUrl);
      assert.equal(preview.status, 200);
      assert.equal(preview.headers.get("content-security-policy"), "sandbox allow-scripts");
      assert.match(await preview.text(), /<h1>Competitor pricing<\/h1>/);
      assert.equal((await fetch(`${server.origin}/api/public-apps/${app.id}`)).status, 404);

      assert.equal((await ben("POST", `/apps/${app.id}/review`, { decision: "approve" })).status, 409);
      assert.equal((await ben("POST", `/apps/${app.id}/request-publish`, {})).status, 200);
      assert.equal((await ben("POST", `/apps/${app.id}/review`, { decision: "approve" })).status, 403);
      const approved = (await ada("POST", `/apps/${app.id}/review`, { decision: "approve" })).body as { app: App };
      assert.equal(approved.app.status, "published");
      assert.equal((await fetch(approved.app.publicUrl ?? "")).status, 200);
      const [listed] = ((await ada("GET", "/apps")).body as { apps: App[] }).apps;
      assert.deepEqual(
        listed?.logs.slice(0, 2).map((entry) => `${entry.event} ${entry.message}`),
        ["publish.approved by @ada", "publish.requested by @ben"],
      );
    }));

  it("return a rejected request to preview", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const { app } = (await ada("POST", "/apps", pricingPage)).body as { app: App };
      await ada("POST", `/apps/${app.id}/request-publish`, {});
      const rejected = (await ada("POST", `/apps/${app.id}/review`, { decision: "reject" })).body as { app: App };
      assert.equal(rejected.app.status, "preview");
    }));

  it("refuse what is not a task's HTML deliverable", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      for (const [body, code] of [
        [{ ...pricingPage, artifactId: "art_pricing_pdf" }, "not_html"],
        [{ ...pricingPage, taskId: "task_notes" }, "unknown_artifact"],
        [{ ...pricingPage, name: "  " }, "validation"],
        [{ ...pricingPage, taskId: "task_nope" }, "validation"],
      ] as const) {
        const reply = await ada("POST", "/apps", body);
        assert.deepEqual([reply.status, (reply.body as { error: string }).error], [400, code], JSON.stringify(body));
      }
      assert.equal((await fetch(`${server.origin}/api/app-previews/not-a-token`)).status, 404);
    }));
});
