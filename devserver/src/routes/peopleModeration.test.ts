import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, withServer } from "../testing/harness.ts";

async function token(server: RunningServer, email: string): Promise<string> {
  const reply = await call(server, "/api/auth/login", jsonInit("POST", { email, password: "demo-password", session: "token" }));
  return (reply.body as { sessionToken: string }).sessionToken;
}

const send = (server: RunningServer, bearerToken: string, method: string, path: string, body?: unknown) =>
  call(server, `/api${path}`, body === undefined ? { method, headers: bearer(bearerToken) } : jsonInit(method, body, bearer(bearerToken)));

describe("blocks and reports", () => {
  it("keeps each person's blocks to themselves", () =>
    withServer({}, async (server) => {
      const ben = await token(server, "ben@example.com");
      const ada = await token(server, "ada@example.com");
      assert.equal((await send(server, ben, "POST", "/blocks", { memberId: "m_chen" })).status, 200);
      const blocks = async (who: string) =>
        ((await send(server, who, "GET", "/blocks")).body as { blocks: { memberId: string }[] }).blocks.map((block) => block.memberId);
      assert.deepEqual([await blocks(ben), await blocks(ada)], [["m_chen"], []]);
      await send(server, ben, "DELETE", "/blocks/m_chen");
      assert.deepEqual(await blocks(ben), []);
    }));

  it("shows the queue to admins only and closes a report", () =>
    withServer({}, async (server) => {
      const ben = await token(server, "ben@example.com");
      const ada = await token(server, "ada@example.com");
      assert.equal((await send(server, ben, "POST", "/members/m_scout/report", { reason: "spam", note: "" })).status, 201);
      assert.equal((await send(server, ben, "GET", "/reports?status=open")).status, 403);
      const open = (await send(server, ada, "GET", "/reports?status=open")).body as { reports: { id: string; targetName: string }[] };
      assert.deepEqual(open.reports.map((report) => report.targetName).sort(), ["Quill", "Scout"]);
      const id = open.reports[0]?.id ?? "";
      assert.equal((await send(server, ben, "POST", `/reports/${id}/resolve`, { action: "handled" })).status, 403);
      assert.equal((await send(server, ada, "POST", `/reports/${id}/resolve`, { action: "remove_message" })).status, 400);
      assert.equal((await send(server, ada, "POST", `/reports/${id}/resolve`, { action: "dismiss" })).status, 200);
      const closed = (await send(server, ada, "GET", "/reports?status=closed")).body as { reports: { resolution: string }[] };
      assert.deepEqual(
        closed.reports.map((report) => report.resolution),
        ["dismiss"],
      );
    }));
});
