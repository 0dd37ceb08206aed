import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, withServer } from "../testing/harness.ts";

async function signIn(server: RunningServer, email: string): Promise<string> {
  const reply = await call(server, "/api/auth/login", jsonInit("POST", { email, password: "demo-password", session: "token" }));
  return (reply.body as { sessionToken: string }).sessionToken;
}

type Node = { memberId: string; reportsTo: string | null; title?: string };

async function managers(server: RunningServer, token: string): Promise<Record<string, string | null>> {
  const { nodes } = (await call(server, "/api/org", { headers: bearer(token) })).body as { nodes: Node[] };
  return Object.fromEntries(nodes.map((node) => [node.memberId, node.reportsTo]));
}

describe("org chart", () => {
  it("moves a member and refuses a manager at or below the member", () =>
    withServer({}, async (server) => {
      const ben = await signIn(server, "ben@example.com");
      const assign = (memberId: string, reportsTo: string | null) =>
        call(server, "/api/org/assign", {
          ...jsonInit("POST", { memberId, reportsTo }),
          headers: { ...bearer(ben), "content-type": "application/json" },
        });
      assert.equal((await assign("m_scout", "m_chen")).status, 200);
      assert.equal((await managers(server, ben))["m_scout"], "m_chen");
      for (const [memberId, reportsTo] of [
        ["m_ada", "m_quill"],
        ["m_chen", "m_chen"],
      ] as const) {
        const refused = await assign(memberId, reportsTo);
        assert.deepEqual([refused.status, refused.body], [409, { error: "would_cycle" }]);
      }
      assert.equal((await assign("m_ada", "m_nobody")).status, 404);
      assert.equal((await assign("m_ben", null)).status, 200);
      assert.equal((await managers(server, ben))["m_ben"], null);
    }));

  it("creates an invitation with its link and lists it until it is accepted", () =>
    withServer({}, async (server) => {
      const ada = await signIn(server, "ada@example.com");
      const headers = { ...bearer(ada), "content-type": "application/json" };
      const bad = await call(server, "/api/auth/invite", { ...jsonInit("POST", { email: "not an address" }), headers });
      assert.equal(bad.status, 400);
      const sent = await call(server, "/api/auth/invite", { ...jsonInit("POST", { email: "dana@example.com" }), headers });
      const reply = sent.body as { inviteUrl: string; emailSent: boolean };
      assert.equal(reply.emailSent, false);
      const token = reply.inviteUrl.split("/invite/")[1] ?? "";
      assert.equal((await call(server, `/api/invite/${token}`)).status, 200);
      const listed = (await call(server, "/api/auth/invites", { headers: bearer(ada) })).body as { invites: { email: string }[] };
      assert.deepEqual(
        listed.invites.map((invite) => invite.email),
        ["dana@example.com"],
      );
    }));
});
