import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

interface Detail {
  agent: { status: string; budgetUsdMonth: number | null; heartbeatIntervalSec: number; configJson: Record<string, unknown> };
  recentRuns: { id: string; trigger: string }[];
}

function client(server: RunningServer, token: string) {
  return {
    detail: async () => (await call(server, "/api/agents/ag_scout", { headers: bearer(token) })).body as Detail,
    send: (method: string, path: string, body?: unknown) =>
      call(server, `/api${path}`, body === undefined ? { method, headers: bearer(token) } : jsonInit(method, body, bearer(token))),
  };
}

describe("agent controls", () => {
  it("change the policy, budget and heartbeat, pause, beat and export", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const before = await ada.detail();
      assert.equal(before.recentRuns.length, 20);
      assert.equal((await ada.send("PATCH", "/agents/ag_scout", { config: { chainPauseAt: 40, dmPolicy: "team" } })).status, 204);
      assert.equal((await ada.send("PATCH", "/agents/ag_scout", { budgetUsdMonth: null, heartbeatIntervalSec: 3600 })).status, 204);
      assert.equal((await ada.send("POST", "/agents/ag_scout/pause")).status, 204);
      assert.equal((await ada.send("POST", "/agents/ag_scout/test")).status, 202);
      const after = await ada.detail();
      assert.deepEqual(after.agent.configJson, { dmPolicy: "team", chainPauseAt: 40 });
      assert.deepEqual([after.agent.budgetUsdMonth, after.agent.heartbeatIntervalSec, after.agent.status], [null, 3600, "paused"]);
      assert.equal(after.recentRuns[0]?.trigger, "test");
      const exported = await ada.send("GET", "/agents/ag_scout/export");
      assert.match(String(exported.body), /handle: "scout"/);
    }));

  it("refuse settings out of range without changing anything", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      for (const body of [
        { config: { chainPauseAt: 10001 } },
        { config: { dmPolicy: "everyone" } },
        { config: { tools: "all" } },
        { budgetUsdMonth: -1 },
        { heartbeatIntervalSec: 4 },
        { heartbeatIntervalSec: 60, budgetUsdMonth: "lots" },
      ]) {
        const reply = await ada.send("PATCH", "/agents/ag_scout", body);
        assert.deepEqual([reply.status, reply.body], [400, { error: "validation" }], JSON.stringify(body));
      }
      const detail = await ada.detail();
      assert.deepEqual([detail.agent.heartbeatIntervalSec, detail.agent.budgetUsdMonth], [180, 25]);
      assert.equal((await ada.send("PATCH", "/agents/ag_nobody", { budgetUsdMonth: 1 })).status, 404);
    }));
});
