import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { defaultLifetimes } from "./auth.ts";
import { DEMO_PASSWORD } from "./seed.ts";
import {
  bearer,
  call,
  eventsUrl,
  jsonInit,
  signInWithCookie,
  signInWithToken,
  ticketFor,
  upgradeRefusal,
  withServer,
} from "./testing/harness.ts";

describe("password sign-in", () => {
  it("in token mode answers a session token that works as a bearer token, and sets no cookie", () =>
    withServer({}, async (server) => {
      const reply = await call(
        server,
        "/api/auth/login",
        jsonInit("POST", { email: "Ada@Example.com", password: DEMO_PASSWORD, session: "token" }),
      );
      assert.equal(reply.status, 200);
      assert.equal(reply.headers.get("set-cookie"), null);
      const { sessionToken, memberId, workspaceId } = reply.body as Record<string, string>;
      assert.equal(typeof sessionToken, "string");
      assert.deepEqual([memberId, workspaceId], ["m_ada", "ws_demo"]);
      const me = await call(server, "/api/me", { headers: bearer(sessionToken ?? "") });
      assert.equal(me.status, 200);
      assert.equal((me.body as { memberId: string }).memberId, "m_ada");
    }));

  it("in cookie mode sets an HttpOnly, SameSite=Lax cookie and keeps the token out of the body", () =>
    withServer({}, async (server) => {
      const reply = await call(server, "/api/auth/login", jsonInit("POST", { email: "ben@example.com", password: DEMO_PASSWORD }));
      assert.equal(reply.status, 200);
      const cookie = reply.headers.get("set-cookie") ?? "";
      assert.match(cookie, /^tallowin_session=[^;]+;/);
      assert.match(cookie, /; HttpOnly/);
      assert.match(cookie, /; SameSite=Lax/);
      assert.equal("sessionToken" in (reply.body as object), false);
      const me = await call(server, "/api/me", { headers: { cookie: cookie.split(";")[0] ?? "" } });
      assert.equal((me.body as { memberId: string }).memberId, "m_ben");
    }));

  const refusals: [string, unknown, number, string][] = [
    ["a wrong password", { email: "ada@example.com", password: "nope" }, 401, "invalid_credentials"],
    ["an unknown e-mail", { email: "nobody@example.com", password: DEMO_PASSWORD }, 401, "invalid_credentials"],
    ["an unknown session mode", { email: "ada@example.com", password: DEMO_PASSWORD, session: "both" }, 400, "validation"],
    ["a missing password", { email: "ada@example.com" }, 400, "validation"],
  ];
  for (const [name, body, status, code] of refusals) {
    it(`refuses ${name}`, () =>
      withServer({}, async (server) => {
        const reply = await call(server, "/api/auth/login", jsonInit("POST", body));
        assert.deepEqual([reply.status, reply.body], [status, { error: code }]);
      }));
  }

  it("refuses a body that is not declared as JSON", () =>
    withServer({}, async (server) => {
      const reply = await call(server, "/api/auth/login", {
        method: "POST",
        headers: { "content-type": "application/x-www-form-urlencoded" },
        body: `email=ada%40example.com&password=${DEMO_PASSWORD}`,
      });
      assert.deepEqual([reply.status, reply.body], [415, { error: "unsupported_media_type" }]);
    }));
});

describe("session checks", () => {
  const cases: [string, Record<string, string>, string][] = [
    ["no credential", {}, "unauthenticated"],
    ["an unknown bearer token", bearer("not-a-token"), "invalid_token"],
    ["a malformed authorization header", { authorization: "Basic YWRhOnB3" }, "invalid_token"],
    ["an unknown cookie", { cookie: "tallowin_session=forged" }, "invalid_token"],
  ];
  for (const [name, headers, code] of cases) {
    it(`answer 401 ${code} for ${name}`, () =>
      withServer({}, async (server) => {
        const reply = await call(server, "/api/me", { headers });
        assert.deepEqual([reply.status, reply.body], [401, { error: code }]);
      }));
  }

  it("end a session at sign-out, for the token and for the cookie", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const cookie = await signInWithCookie(server);
      assert.equal((await call(server, "/api/auth/logout", { method: "POST", headers: bearer(token) })).status, 204);
      const logout = await call(server, "/api/auth/logout", { method: "POST", headers: { cookie } });
      assert.match(logout.headers.get("set-cookie") ?? "", /Max-Age=0/);
      assert.equal((await call(server, "/api/me", { headers: bearer(token) })).status, 401);
      assert.equal((await call(server, "/api/me", { headers: { cookie } })).status, 401);
    }));

  it("end a session when its time is up", async () => {
    let now = Date.UTC(2030, 0, 1);
    await withServer({ clock: () => now, lifetimes: { ...defaultLifetimes, sessionMs: 60_000 } }, async (server) => {
      const token = await signInWithToken(server);
      assert.equal((await call(server, "/api/me", { headers: bearer(token) })).status, 200);
      now += 60_000;
      assert.deepEqual((await call(server, "/api/me", { headers: bearer(token) })).body, { error: "invalid_token" });
    });
  });
});

describe("tickets and file tokens", () => {
  it("stop working once their time is up while the session lives on", async () => {
    let now = Date.UTC(2030, 0, 1);
    await withServer({ clock: () => now }, async (server) => {
      const token = await signInWithToken(server);
      const ticket = await ticketFor(server, token);
      const issued = await call(server, "/api/auth/file-token", { method: "POST", headers: bearer(token) });
      const fileToken = (issued.body as { token: string }).token;
      now += defaultLifetimes.fileTokenMs;
      assert.equal(await upgradeRefusal(eventsUrl(server, `?ticket=${ticket}`)), 401);
      const file = await call(server, `/api/files/file_notes?ft=${encodeURIComponent(fileToken)}`);
      assert.deepEqual([file.status, file.body], [401, { error: "invalid_token" }]);
      assert.equal((await call(server, "/api/me", { headers: bearer(token) })).status, 200);
    });
  });
});

describe("file tokens", () => {
  const seededFile = "/api/files/file_notes/kickoff-notes.txt";

  it("open files by the ft parameter, the bearer token or the cookie, and nothing else", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const issued = await call(server, "/api/auth/file-token", { method: "POST", headers: bearer(token) });
      const { token: fileToken, expiresInSec } = issued.body as { token: string; expiresInSec: number };
      assert.equal(expiresInSec, 600);
      const byFileToken = await call(server, `${seededFile}?ft=${encodeURIComponent(fileToken)}`);
      assert.equal(byFileToken.status, 200);
      assert.match(String(byFileToken.body), /^Kick-off notes/);
      assert.equal(byFileToken.headers.get("x-content-type-options"), "nosniff");
      assert.equal((await call(server, seededFile, { headers: bearer(token) })).status, 200);
      const cookie = await signInWithCookie(server);
      assert.equal((await call(server, seededFile, { headers: { cookie } })).status, 200);
      assert.deepEqual((await call(server, `${seededFile}?ft=forged`)).body, { error: "invalid_token" });
      assert.equal((await call(server, seededFile)).status, 401);
      assert.equal((await call(server, `/api/me?ft=${encodeURIComponent(fileToken)}`)).status, 401, "a file token opens files only");
    }));

  it("stop working with the session they came from", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const issued = await call(server, "/api/auth/file-token", { method: "POST", headers: bearer(token) });
      const fileToken = (issued.body as { token: string }).token;
      await call(server, "/api/auth/logout", { method: "POST", headers: bearer(token) });
      assert.equal((await call(server, `${seededFile}?ft=${encodeURIComponent(fileToken)}`)).status, 401);
    }));
});
