import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { demoInvites } from "../seedInvites.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

const NEW_ACCOUNT = {
  email: "grace@acme.test",
  password: "12345678",
  name: "Grace Hopper",
  handle: "grace",
  workspaceName: "Acme",
  session: "token",
};

describe("sign-up", () => {
  it("is refused while registration is closed, and says so", () =>
    withServer({}, async (server) => {
      assert.deepEqual((await call(server, "/api/auth/registration-open")).body, { open: false });
      const reply = await call(server, "/api/auth/signup", jsonInit("POST", NEW_ACCOUNT));
      assert.deepEqual([reply.status, reply.body], [403, { error: "registration_closed" }]);
    }));

  it("with registration open creates the team with its admin and a general channel, signed in", () =>
    withServer({ registrationOpen: true }, async (server) => {
      assert.deepEqual((await call(server, "/api/auth/registration-open")).body, { open: true });
      const reply = await call(server, "/api/auth/signup", jsonInit("POST", NEW_ACCOUNT));
      assert.equal(reply.status, 200);
      const { sessionToken } = reply.body as { sessionToken: string };
      const me = (await call(server, "/api/me", { headers: bearer(sessionToken) })).body as {
        workspaces: { name: string; role: string }[];
      };
      assert.deepEqual(
        me.workspaces.map(({ name, role }) => [name, role]),
        [["Acme", "admin"]],
      );
      const { conversations } = (await call(server, "/api/conversations", { headers: bearer(sessionToken) })).body as {
        conversations: { name: string; kind: string }[];
      };
      assert.deepEqual(
        conversations.map(({ kind, name }) => [kind, name]),
        [["channel", "general"]],
      );
    }));

  const refusals: [string, Record<string, unknown>, number, string][] = [
    ["an e-mail in use", { email: "ADA@example.com" }, 409, "email_in_use"],
    ["a handle in use", { handle: "ben" }, 409, "handle_in_use"],
    ["a seven-character password", { password: "1234567" }, 400, "validation"],
    ["an upper-case handle", { handle: "Grace" }, 400, "validation"],
    ["no workspace name", { workspaceName: "  " }, 400, "validation"],
  ];
  for (const [name, change, status, error] of refusals) {
    it(`refuses ${name}`, () =>
      withServer({ registrationOpen: true }, async (server) => {
        const reply = await call(server, "/api/auth/signup", jsonInit("POST", { ...NEW_ACCOUNT, ...change }));
        assert.deepEqual([reply.status, reply.body], [status, { error }]);
      }));
  }
});

describe("invitations", () => {
  const states: [string, string, number, unknown][] = [
    ["a valid one", demoInvites.valid, 200, { emailHint: "n***@example.com", workspace: { name: "Demo team", handle: "demo-team" } }],
    ["a used one", demoInvites.used, 410, { error: "already_accepted" }],
    ["an expired one", demoInvites.expired, 410, { error: "invite_expired" }],
    ["an unknown one", "no-such-invite", 404, { error: "not_found" }],
  ];
  for (const [name, token, status, body] of states) {
    it(`previews ${name} to a signed-out visitor`, () =>
      withServer({}, async (server) => {
        const reply = await call(server, `/api/invite/${token}`);
        assert.deepEqual([reply.status, reply.body], [status, body]);
      }));
  }

  it("tells a signed-in person how they stand to it", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server, "ada@example.com");
      const ben = await signInWithToken(server, "ben@example.com");
      const viewer = async (token: string, session: string) =>
        ((await call(server, `/api/invite/${token}`, { headers: bearer(session) })).body as { viewer: unknown }).viewer;
      assert.deepEqual(await viewer(demoInvites.valid, ada), {
        email: "ada@example.com",
        alreadyMember: true,
        emailMatches: false,
      });
      assert.deepEqual(await viewer(demoInvites.forBen, ben), {
        email: "ben@example.com",
        alreadyMember: false,
        emailMatches: true,
      });
      assert.deepEqual(await viewer(demoInvites.forBen, ada), {
        email: "ada@example.com",
        alreadyMember: false,
        emailMatches: false,
      });
    }));

  it("a new account joins once; the invitation is then spent and the token stays out of the log", () =>
    withServer({ testControls: true }, async (server) => {
      const account = { token: demoInvites.valid, email: "new.person@example.com", name: "New", handle: "newp", password: "12345678" };
      const wrong = await call(server, "/api/auth/accept-invite", jsonInit("POST", { ...account, email: "other@example.com" }));
      assert.deepEqual([wrong.status, wrong.body], [403, { error: "invite_email_mismatch" }]);
      const joined = await call(server, "/api/auth/accept-invite", jsonInit("POST", { ...account, session: "token" }));
      assert.equal(joined.status, 200);
      assert.equal((joined.body as { workspaceId: string }).workspaceId, "ws_demo");
      const again = await call(server, `/api/invite/${demoInvites.valid}`);
      assert.equal(again.status, 410);
      const log = (await call(server, "/__test/requests")).body as { requests: { path: string; body?: unknown }[] };
      assert.equal(JSON.stringify(log).includes(demoInvites.valid), false);
    }));

  it("a signed-in person with the invited address joins as themselves; another address is refused", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server, "ada@example.com");
      const refused = await call(server, "/api/auth/accept-invite-as-self", jsonInit("POST", { token: demoInvites.forBen }, bearer(ada)));
      assert.deepEqual([refused.status, refused.body], [403, { error: "invite_email_mismatch" }]);
      const ben = await signInWithToken(server, "ben@example.com");
      const joined = await call(server, "/api/auth/accept-invite-as-self", jsonInit("POST", { token: demoInvites.forBen }, bearer(ben)));
      assert.equal(joined.status, 200);
      const me = (await call(server, "/api/me", { headers: bearer(ben) })).body as { workspaceId: string };
      assert.equal(me.workspaceId, "ws_side");
    }));
});
