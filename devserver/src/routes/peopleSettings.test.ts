import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, withServer } from "../testing/harness.ts";

async function signIn(server: RunningServer, email: string, password = "demo-password") {
  return call(server, "/api/auth/login", jsonInit("POST", { email, password, session: "token" }));
}

async function token(server: RunningServer, email: string): Promise<string> {
  return ((await signIn(server, email)).body as { sessionToken: string }).sessionToken;
}

const send = (server: RunningServer, bearerToken: string, method: string, path: string, body: unknown) =>
  call(server, `/api${path}`, jsonInit(method, body, bearer(bearerToken)));

describe("profile and password", () => {
  it("saves a profile only when every field is acceptable", () =>
    withServer({}, async (server) => {
      const ben = await token(server, "ben@example.com");
      const taken = await send(server, ben, "PATCH", "/users/me", { name: "Benjamin", handle: "ada" });
      assert.deepEqual([taken.status, taken.body], [409, { error: "handle_in_use" }]);
      const me = (await call(server, "/api/me", { headers: bearer(ben) })).body as { user: { name: string } };
      assert.equal(me.user.name, "Ben Okafor");
      const saved = await send(server, ben, "PATCH", "/users/me", { name: "Benjamin", statusText: "Away", statusExpiresAt: null });
      assert.equal(saved.status, 200);
      assert.deepEqual([(saved.body as { user: { name: string; statusText: string } }).user.name], ["Benjamin"]);
    }));

  it("changes the password only with the current one", () =>
    withServer({}, async (server) => {
      const chen = await token(server, "chen@example.com");
      const wrong = await send(server, chen, "POST", "/auth/change-password", { currentPassword: "nope", newPassword: "new-password-1" });
      assert.deepEqual([wrong.status, wrong.body], [403, { error: "wrong_password" }]);
      const done = await send(server, chen, "POST", "/auth/change-password", {
        currentPassword: "demo-password",
        newPassword: "new-password-1",
      });
      assert.equal(done.status, 200);
      assert.equal((await signIn(server, "chen@example.com")).status, 401);
      assert.equal((await signIn(server, "chen@example.com", "new-password-1")).status, 200);
    }));
});

describe("workspace settings", () => {
  it("lets an admin set mission and budget and refuses a member", () =>
    withServer({}, async (server) => {
      const ada = await token(server, "ada@example.com");
      const ben = await token(server, "ben@example.com");
      assert.equal((await send(server, ada, "PATCH", "/workspaces/ws_demo", { mission: "We build", budgetUsdMonth: 50 })).status, 200);
      assert.equal((await send(server, ada, "PATCH", "/workspaces/ws_demo", { budgetUsdMonth: -1 })).status, 400);
      for (const [method, path, body] of [
        ["PATCH", "/workspaces/ws_demo", { mission: "Mine" }],
        ["PATCH", "/workspaces/ws_demo/members/u_chen", { role: "admin" }],
        ["DELETE", "/workspaces/ws_demo/members/u_chen", undefined],
      ] as const) {
        const refused = await send(server, ben, method, path, body);
        assert.deepEqual([refused.status, refused.body], [403, { error: "admin_only" }]);
      }
      const me = (await call(server, "/api/me", { headers: bearer(ben) })).body as {
        workspaces: { mission: string; budgetUsdMonth: number }[];
      };
      assert.deepEqual([me.workspaces[0]?.mission, me.workspaces[0]?.budgetUsdMonth], ["We build", 50]);
    }));

  it("keeps the last admin", () =>
    withServer({}, async (server) => {
      const ada = await token(server, "ada@example.com");
      const demoted = await send(server, ada, "PATCH", "/workspaces/ws_demo/members/u_ada", { role: "member" });
      assert.deepEqual([demoted.status, demoted.body], [409, { error: "last_admin" }]);
    }));
});
