import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

interface Approval {
  id: string;
  status: string;
}

interface Inbox {
  items: { id: string; kind: string; targetId: string; priority: string; actions: string[] }[];
  counts: { total: number; critical: number };
}

function client(server: RunningServer, token: string) {
  return {
    get: async <T>(path: string) => (await call(server, `/api${path}`, { headers: bearer(token) })).body as T,
    post: (path: string, body: unknown) => call(server, `/api${path}`, jsonInit("POST", body, bearer(token))),
  };
}

describe("approvals", () => {
  it("are decided once, with a note and secret names, and leave the pending list and the inbox", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const before = await ada.get<{ approvals: Approval[] }>("/approvals");
      assert.ok(before.approvals.some((approval) => approval.id === "appr_quill_token"));
      const decided = await ada.post("/approvals/appr_quill_token", {
        decision: "approve",
        note: "release branch only",
        secrets: { GITHUB_TOKEN: "ghp_x" },
      });
      assert.equal(decided.status, 200);
      assert.equal((decided.body as { approval: Approval }).approval.status, "approved");
      assert.equal(JSON.stringify(decided.body).includes("ghp_x"), false);

      const after = await ada.get<{ approvals: Approval[] }>("/approvals");
      assert.equal(
        after.approvals.some((approval) => approval.id === "appr_quill_token"),
        false,
      );
      const inbox = await ada.get<Inbox>("/needs-you");
      assert.equal(
        inbox.items.some((item) => item.targetId === "appr_quill_token"),
        false,
      );
      assert.equal(inbox.counts.total, inbox.items.length);

      const again = await ada.post("/approvals/appr_quill_token", { decision: "deny" });
      assert.deepEqual([again.status, again.body], [409, { error: "already_decided" }]);
    }));

  it("refuse lapsed requests, malformed secrets and secrets on a denial", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const cases: [string, unknown, number, string][] = [
        ["appr_scout_expired", { decision: "deny", note: "too late" }, 409, "approval_expired"],
        ["appr_quill_token", { decision: "maybe" }, 400, "validation"],
        ["appr_quill_token", { decision: "approve", secrets: { "bad-name": "x" } }, 400, "validation"],
        ["appr_quill_token", { decision: "approve", secrets: { TOKEN: "" } }, 400, "validation"],
        ["appr_quill_token", { decision: "deny", secrets: { TOKEN: "x" } }, 400, "validation"],
        ["appr_quill_token", { decision: "deny", note: "x".repeat(2001) }, 400, "validation"],
        ["appr_nobody", { decision: "deny" }, 404, "not_found"],
      ];
      for (const [id, body, status, error] of cases) {
        const reply = await ada.post(`/approvals/${id}`, body);
        assert.deepEqual([reply.status, reply.body], [status, { error }], `${id} ${JSON.stringify(body)}`);
      }
    }));
});

describe("the needs-you inbox", () => {
  it("gathers pending approvals and other items with counts, newest first", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const inbox = await ada.get<Inbox>("/needs-you");
      const kinds = new Set(inbox.items.map((item) => item.kind));
      assert.ok(kinds.has("approval") && kinds.has("connector_error"));
      assert.equal(inbox.counts.critical, inbox.items.filter((item) => item.priority === "critical").length);
      const approval = inbox.items.find((item) => item.targetId === "appr_quill_token");
      assert.deepEqual(approval?.actions, ["approve", "deny", "open"]);
      assert.equal(approval.priority, "high");
    }));
});

interface Report {
  totals: { tasksCompleted: number; tasksCompletedByHumans: number; runs: number; failedRuns: number };
  series: { date: string; byAgent: Record<string, number> }[];
  agents: { id: string; tasksCompleted: number; runs: { total: number; failed: number } }[];
  topErrors: { reason: string; count: number }[];
  recentCompletions: { byKind: string }[];
}

describe("analytics", () => {
  it("report each period from the completion history and the agents' runs", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const week = await ada.get<Report>("/analytics?days=7");
      const quarter = await ada.get<Report>("/analytics?days=90");
      assert.deepEqual([week.series.length, quarter.series.length], [7, 90]);
      assert.ok(quarter.totals.tasksCompleted > week.totals.tasksCompleted);
      for (const report of [week, quarter]) {
        const charted = report.series.reduce((sum, day) => sum + Object.values(day.byAgent).reduce((a, b) => a + b, 0), 0);
        assert.equal(charted, report.totals.tasksCompleted);
        assert.equal(
          report.agents.reduce((sum, agent) => sum + agent.tasksCompleted, 0),
          report.totals.tasksCompleted,
        );
        assert.equal(
          report.agents.reduce((sum, agent) => sum + agent.runs.failed, 0),
          report.totals.failedRuns,
        );
      }
      assert.ok(quarter.totals.tasksCompletedByHumans > 0);
      assert.equal(quarter.topErrors[0]?.reason, "The search provider timed out after 30 s");
      assert.equal((await ada.get<{ error: string }>("/analytics?days=0")).error, "validation");
    }));
});
