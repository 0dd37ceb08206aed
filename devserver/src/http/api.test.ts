import assert from "node:assert/strict";
import { request } from "node:http";
import { describe, it } from "node:test";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

const APP = "tallowin-app://localhost";

describe("CORS", () => {
  it("answers the app's preflight with its exact origin, credentials, methods and headers", () =>
    withServer({}, async (server) => {
      const reply = await call(server, "/api/conversations/c_general/messages", {
        method: "OPTIONS",
        headers: {
          origin: APP,
          "access-control-request-method": "POST",
          "access-control-request-headers": "authorization, content-type",
        },
      });
      assert.equal(reply.status, 204);
      assert.equal(reply.headers.get("access-control-allow-origin"), APP);
      assert.equal(reply.headers.get("access-control-allow-credentials"), "true");
      assert.match(reply.headers.get("access-control-allow-methods") ?? "", /\bPOST\b.*\bDELETE\b/);
      const allowed = (reply.headers.get("access-control-allow-headers") ?? "").split(/,\s*/);
      assert.ok(allowed.includes("authorization") && allowed.includes("content-type"));
    }));

  it("refuses a preflight from any other origin without CORS headers", () =>
    withServer({}, async (server) => {
      const reply = await call(server, "/api/me", { method: "OPTIONS", headers: { origin: "https://evil.example" } });
      assert.equal(reply.status, 403);
      assert.equal(reply.headers.get("access-control-allow-origin"), null);
    }));

  it("echoes an allowed origin on real requests and never a foreign one", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const fromApp = await call(server, "/api/me", { headers: { ...bearer(token), origin: APP } });
      assert.equal(fromApp.headers.get("access-control-allow-origin"), APP);
      assert.equal(fromApp.headers.get("access-control-allow-credentials"), "true");
      const fromOwn = await call(server, "/api/me", { headers: { ...bearer(token), origin: server.origin } });
      assert.equal(fromOwn.headers.get("access-control-allow-origin"), server.origin);
      const foreign = await call(server, "/api/me", { headers: { ...bearer(token), origin: "https://evil.example" } });
      assert.equal(foreign.headers.get("access-control-allow-origin"), null);
    }));

  it("refuses a write from a foreign origin before it reaches the route", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const reply = await call(
        server,
        "/api/conversations/c_general/messages",
        jsonInit("POST", { bodyMd: "cross-site" }, { ...bearer(token), origin: "https://evil.example" }),
      );
      assert.deepEqual([reply.status, reply.body], [403, { error: "forbidden_origin" }]);
      const page = await call(server, "/api/conversations/c_general/messages", { headers: bearer(token) });
      assert.ok(!(page.body as { messages: { bodyMd: string }[] }).messages.some((m) => m.bodyMd === "cross-site"));
    }));
});

describe("requests", () => {
  it("addressed to another host name are refused", () =>
    withServer({}, async (server) => {
      const status = await new Promise<number>((resolve, reject) => {
        const sent = request(`${server.origin}/api/auth/config`, { headers: { host: `rebound.example:${server.port}` } }, (response) => {
          response.resume();
          resolve(response.statusCode ?? 0);
        });
        sent.on("error", reject);
        sent.end();
      });
      assert.equal(status, 403);
    }));

  it("to unknown paths and wrong methods answer with JSON error codes", () =>
    withServer({}, async (server) => {
      assert.deepEqual((await call(server, "/api/no-such-thing")).body, { error: "not_found" });
      const wrongMethod = await call(server, "/api/auth/login", { method: "GET" });
      assert.deepEqual(
        [wrongMethod.status, wrongMethod.body, wrongMethod.headers.get("allow")],
        [405, { error: "method_not_allowed" }, "POST"],
      );
      assert.equal((await call(server, "/api/auth/config")).status, 200);
    }));
});
