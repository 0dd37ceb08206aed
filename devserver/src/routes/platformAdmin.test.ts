import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { csvCell } from "../platformAdmin.ts";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithCookie, signInWithToken, withServer } from "../testing/harness.ts";

function client(server: RunningServer, token: string) {
  return (method: string, path: string, body?: unknown) =>
    call(server, `/api${path}`, body === undefined ? { method, headers: bearer(token) } : jsonInit(method, body, bearer(token)));
}

interface Stage {
  stage: string;
  title: string;
  entryRulesJson: Record<string, unknown>;
  agentId: string | null;
  skill: string | null;
  nextStage: string | null;
}

interface Run {
  type: string;
  id: string;
  status: string;
  claimedBy: string | null;
}

const reviewChange = {
  title: "Peer review",
  position: 4,
  instructions: "Read it twice.",
  entryRules: { requireAssignee: true, custom: "kept" },
  exitRules: {},
  agentId: null,
  skill: null,
  verification: "human",
  escalationMemberId: "m_ada",
  nextStage: null,
};

describe("board stages", () => {
  it("take a whole change that the board then reads, and refuse references that do not exist", () =>
    withServer({}, async (server) => {
      const ben = client(server, await signInWithToken(server, "ben@example.com"));
      assert.equal((await ben("PUT", "/board-stages/review", reviewChange)).status, 200);
      const stages = ((await ben("GET", "/board-stages")).body as { stages: Stage[] }).stages;
      const review = stages.find((stage) => stage.stage === "review");
      assert.deepEqual(
        [review?.title, review?.entryRulesJson, review?.agentId, review?.skill, review?.nextStage],
        ["Peer review", { requireAssignee: true, custom: "kept" }, null, null, null],
      );
      for (const wrong of [
        { nextStage: "nowhere" },
        { agentId: "ag_nobody" },
        { verification: "maybe" },
        { position: "4" },
        { entryRules: [] },
        { title: " " },
        { skill: "" },
      ]) {
        assert.equal((await ben("PUT", "/board-stages/review", { ...reviewChange, ...wrong })).status, 400, JSON.stringify(wrong));
      }
      assert.equal((await ben("PUT", "/board-stages/nowhere", reviewChange)).status, 404);
    }));
});

describe("team blueprints", () => {
  it("export the team as numbered versions and instantiate one without credentials", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const first = await ada("POST", "/team-blueprints", { name: "Demo team", description: "", exportWorkspace: true });
      const second = await ada("POST", "/team-blueprints", { name: "Demo team", description: "again", exportWorkspace: true });
      const blueprint = (second.body as { blueprint: { id: string; version: number; definitionJson: Record<string, unknown[]> } })
        .blueprint;
      assert.deepEqual(
        [first.status, (first.body as { blueprint: { version: number } }).blueprint.version, blueprint.version],
        [201, 1, 2],
      );
      assert.deepEqual(Object.fromEntries(Object.entries(blueprint.definitionJson).map(([key, list]) => [key, list.length])), {
        agents: 2,
        skills: 0,
        channels: 4,
        workflows: 0,
      });
      assert.doesNotMatch(JSON.stringify(blueprint), /token|secret/i);

      const applied = await ada("POST", `/team-blueprints/${blueprint.id}/apply`, {});
      assert.deepEqual(applied.body, { agents: 2, channels: 4, workflows: 0 });
      const agents = ((await ada("GET", "/agents")).body as { agents: { handle: string }[] }).agents.map((agent) => agent.handle);
      assert.ok(agents.includes("scout") && agents.includes("scout-2"), agents.join());
      assert.equal((await ada("POST", "/team-blueprints", { name: "", exportWorkspace: true })).status, 400);
      assert.equal((await ada("POST", "/team-blueprints/bp_nope/apply", {})).status, 404);
    }));
});

describe("run control", () => {
  it("claims, extends and cancels active runs, and refuses controls once a run is cancelled", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const runs = async () => ((await ada("GET", "/active-runs")).body as { runs: Run[] }).runs;
      assert.deepEqual(
        (await runs()).map((run) => `${run.type}:${run.id}`),
        ["agent:run_scout_pricing", "agent:run_quill_notes"],
      );

      const claimed = (await ada("POST", "/agent-runs/run_scout_pricing/control", { action: "claim" })).body as { run: Run };
      assert.equal(claimed.run.claimedBy, "@ada");
      for (const wrong of [{ action: "steer", text: " " }, { action: "extend", seconds: -1 }, { action: "pause" }]) {
        assert.equal((await ada("POST", "/agent-runs/run_scout_pricing/control", wrong)).status, 400, JSON.stringify(wrong));
      }
      assert.equal((await ada("POST", "/agent-runs/run_scout_pricing/control", { action: "cancel" })).status, 200);
      assert.deepEqual(
        (await runs()).map((run) => run.id),
        ["run_quill_notes"],
      );
      const late = await ada("POST", "/agent-runs/run_scout_pricing/control", { action: "steer", text: "go on" });
      assert.deepEqual([late.status, (late.body as { error: string }).error], [409, "run_not_active"]);
      assert.equal((await ada("POST", "/workflow-runs/run_quill_notes/control", { action: "claim" })).status, 404);
    }));

  it("lists a waiting workflow run and ends it on cancel", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const definition = {
        start: "review",
        states: [
          { id: "review", type: "approval", next: "done", config: {} },
          { id: "done", type: "terminal", config: {} },
        ],
      };
      const { workflow } = (await ada("POST", "/workflows", { name: "Gate", triggerType: "manual", definition })).body as {
        workflow: { id: string };
      };
      const { run } = (await ada("POST", `/workflows/${workflow.id}/runs`, {})).body as { run: Run };
      const extended = await ada("POST", `/workflow-runs/${run.id}/control`, { action: "extend", seconds: 3600 });
      assert.equal(extended.status, 200);
      await ada("POST", `/workflow-runs/${run.id}/control`, { action: "cancel" });
      const listed = ((await ada("GET", "/workflows")).body as { workflows: { latestRuns: Run[] }[] }).workflows[0]?.latestRuns[0];
      assert.equal(listed?.status, "cancelled");
      assert.equal((await ada("POST", `/workflow-runs/${run.id}/resume`, { approved: true })).status, 409);
    }));
});

describe("enterprise access", () => {
  it("shows a service account's token only in the creation reply", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const created = await ada("POST", "/enterprise/service-accounts", {
        name: "CI automation",
        scopes: ["workflows.read", "workflows.run"],
      });
      const { token } = created.body as { token: string };
      assert.equal(created.status, 201);
      assert.match(token, /^tsa_[\w-]{40,}$/);
      const overview = await ada("GET", "/enterprise");
      assert.doesNotMatch(JSON.stringify(overview.body), new RegExp(token));
      const names = (overview.body as { serviceAccounts: { name: string }[] }).serviceAccounts.map((account) => account.name);
      assert.deepEqual(names, ["Nightly backup", "Old CI", "CI automation"]);
    }));

  it("lets only full access change roles, governance and accounts, or export the audit", () =>
    withServer({}, async (server) => {
      const ben = client(server, await signInWithToken(server, "ben@example.com"));
      const overview = (await ben("GET", "/enterprise")).body as { access: { role: string; permissions: string[] } };
      assert.equal(overview.access.role, "member");
      assert.ok(!overview.access.permissions.includes("*"));
      for (const [method, path, body] of [
        ["POST", "/enterprise/roles", { key: "reviewer", name: "Reviewer", permissions: ["workspace.read"] }],
        ["PUT", "/enterprise/governance", { retentionDays: null, dataResidency: "operator" }],
        ["POST", "/enterprise/service-accounts", { name: "x", scopes: ["workflows.run"] }],
        ["GET", "/enterprise/audit?format=csv&days=30", undefined],
      ] as const) {
        assert.equal((await ben(method, path, body)).status, 403, path);
      }
    }));

  it("validates roles and governance", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      for (const body of [
        { key: "admin", name: "Admin", permissions: [] },
        { key: "Bad Key", name: "x", permissions: [] },
        { key: "reviewer", name: "Reviewer", permissions: ["a b"] },
      ]) {
        assert.ok([400, 409].includes((await ada("POST", "/enterprise/roles", body)).status), JSON.stringify(body));
      }
      for (const body of [
        { retentionDays: 0, dataResidency: "eu" },
        { retentionDays: 1.5, dataResidency: "eu" },
        { retentionDays: null, dataResidency: " " },
      ]) {
        assert.equal((await ada("PUT", "/enterprise/governance", body)).status, 400, JSON.stringify(body));
      }
      assert.equal((await ada("PUT", "/enterprise/governance", { retentionDays: null, dataResidency: "us-east" })).status, 200);
      const saved = (await ada("GET", "/enterprise")).body as { workspace: unknown };
      assert.deepEqual(saved.workspace, { retentionDays: null, dataResidency: "us-east" });
    }));

  it("exports the audit log as CSV with a cookie session, formulas kept as text", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      await ada("POST", "/enterprise/service-accounts", { name: '=HYPERLINK("x"), ci', scopes: ["workflows.run"] });
      const cookie = await signInWithCookie(server);
      const response = await fetch(`${server.origin}/api/enterprise/audit?format=csv&days=30`, {
        headers: { cookie, origin: server.origin },
      });
      assert.equal(response.status, 200);
      assert.match(response.headers.get("content-type") ?? "", /^text\/csv/);
      assert.match(response.headers.get("content-disposition") ?? "", /^attachment; filename="audit-\d{4}-\d{2}-\d{2}\.csv"$/);
      const lines = (await response.text()).trimEnd().split("\r\n");
      assert.equal(lines[0], "time,actor,action,target,detail");
      assert.ok(
        lines.some((line) => line.includes('@ada,service_account.created,"\'=HYPERLINK(""x""), ci",workflows.run')),
        lines.join("\n"),
      );
      assert.equal((await ada("GET", "/enterprise/audit?format=xml&days=30")).status, 400);
    }));
});

describe("audit cells", () => {
  for (const [value, cell] of [
    ["plain", "plain"],
    ["a,b", '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ["=1+2", "'=1+2"],
    ["-5", "'-5"],
    ["line\nbreak", '"line\nbreak"'],
  ] as const) {
    it(`write ${JSON.stringify(value)} as ${JSON.stringify(cell)}`, () => assert.equal(csvCell(value), cell));
  }
});
