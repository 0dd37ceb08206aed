import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

interface Run {
  id: string;
  status: string;
  currentStateId?: string;
  waitKind?: string;
}

interface Workflow {
  id: string;
  endpoints: { url: string }[];
  latestRuns: Run[];
}

const approvalWait = {
  start: "review",
  states: [
    { id: "review", type: "approval", onSuccess: "cooldown", onFailure: "denied", config: { prompt: "Approve?" } },
    { id: "cooldown", type: "wait", next: "done", config: { durationSeconds: 2 } },
    { id: "done", type: "terminal", config: { status: "completed", output: { approved: true } } },
    { id: "denied", type: "terminal", config: { status: "failed", error: "Denied by reviewer" } },
  ],
};

function client(server: RunningServer, token: string) {
  const send = (method: string, path: string, body?: unknown) =>
    call(server, `/api${path}`, body === undefined ? { method, headers: bearer(token) } : jsonInit(method, body, bearer(token)));
  return {
    send,
    workflows: async () => ((await send("GET", "/workflows")).body as { workflows: Workflow[] }).workflows,
  };
}

describe("workflows", () => {
  it("run through an approval and a timer wait to their terminal state", async () => {
    let now = Date.parse("2026-05-01T10:00:00Z");
    await withServer({ clock: () => now }, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const created = await ada.send("POST", "/workflows", {
        name: "Flow",
        description: "",
        triggerType: "manual",
        definition: approvalWait,
      });
      assert.equal(created.status, 201);
      const id = (created.body as { workflow: Workflow }).workflow.id;

      const run = ((await ada.send("POST", `/workflows/${id}/runs`, { input: {} })).body as { run: Run }).run;
      assert.deepEqual([run.status, run.currentStateId, run.waitKind], ["waiting", "review", "human"]);
      const resumed = (await ada.send("POST", `/workflow-runs/${run.id}/resume`, { approved: true })).body as { run: Run };
      assert.deepEqual([resumed.run.status, resumed.run.currentStateId, resumed.run.waitKind], ["waiting", "cooldown", "timer"]);
      assert.equal((await ada.send("POST", `/workflow-runs/${run.id}/resume`, { approved: true })).status, 409);

      now += 2000;
      const [latest] = (await ada.workflows())[0]?.latestRuns ?? [];
      assert.deepEqual([latest?.status, latest?.currentStateId, latest?.waitKind], ["completed", "done", undefined]);
    });
  });

  it("end a denied run in its failure state", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const id = (
        (await ada.send("POST", "/workflows", { name: "F", triggerType: "manual", definition: approvalWait })).body as {
          workflow: Workflow;
        }
      ).workflow.id;
      const run = ((await ada.send("POST", `/workflows/${id}/runs`, {})).body as { run: Run }).run;
      const denied = (await ada.send("POST", `/workflow-runs/${run.id}/resume`, { approved: false })).body as { run: Run };
      assert.deepEqual([denied.run.status, denied.run.currentStateId], ["failed", "denied"]);
    }));

  it("refuse bad definitions and triggers", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      for (const body of [
        { name: "F", triggerType: "manual", definition: { start: "nowhere", states: approvalWait.states } },
        { name: "F", triggerType: "manual", definition: { start: "a", states: [{ id: "a" }] } },
        { name: "F", triggerType: "cron", definition: approvalWait },
        { name: " ", triggerType: "manual", definition: approvalWait },
      ]) {
        assert.equal((await ada.send("POST", "/workflows", body)).status, 400, JSON.stringify(body));
      }
    }));

  it("issue webhook endpoints whose secret is shown only in the reply", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const hooked = (
        (await ada.send("POST", "/workflows", { name: "H", triggerType: "webhook", definition: approvalWait })).body as {
          workflow: Workflow;
        }
      ).workflow;
      const manual = (
        (await ada.send("POST", "/workflows", { name: "M", triggerType: "manual", definition: approvalWait })).body as {
          workflow: Workflow;
        }
      ).workflow;
      const issued = (await ada.send("POST", `/workflows/${hooked.id}/webhooks`, { name: "H inbound" })).body as {
        endpoint: { url: string };
        signingSecret: string;
      };
      assert.match(issued.signingSecret, /^[\w-]{40,}$/);
      assert.equal((await ada.send("POST", `/workflows/${manual.id}/webhooks`, { name: "M inbound" })).status, 409);
      const listed = await ada.workflows();
      assert.deepEqual(
        listed.find((entry) => entry.id === hooked.id)?.endpoints.map((endpoint) => endpoint.url),
        [issued.endpoint.url],
      );
      assert.ok(!JSON.stringify(listed).includes(issued.signingSecret));
    }));
});

describe("connectors", () => {
  it("keep only whether a credential is stored, and connect through the local OAuth consent", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const created = await ada.send("POST", "/connectors", {
        name: "CRM",
        kind: "http",
        baseUrl: "https://crm.example/api",
        authType: "oauth2",
        secret: { clientSecret: "client-secret-1" },
      });
      assert.equal(created.status, 201);
      const connector = (created.body as { connector: { id: string; hasSecret: boolean; status: string } }).connector;
      assert.deepEqual([connector.hasSecret, connector.status], [true, "unchecked"]);

      const checked = (await ada.send("POST", `/connectors/${connector.id}/check`)).body as {
        connector: { status: string; lastError: string };
      };
      assert.deepEqual([checked.connector.status, checked.connector.lastError], ["error", "OAuth connection required"]);
      const started = (await ada.send("POST", `/connectors/${connector.id}/oauth/start`)).body as { authorizationUrl: string };
      const consent = await fetch(started.authorizationUrl, { redirect: "manual" });
      assert.deepEqual([consent.status, consent.headers.get("location")], [302, "/automation"]);
      assert.equal((await fetch(started.authorizationUrl, { redirect: "manual" })).status, 400);

      assert.equal((await ada.send("PUT", `/connectors/${connector.id}/grants/ag_scout`, { scopes: ["tools.call"] })).status, 200);
      assert.equal((await ada.send("PUT", `/connectors/${connector.id}/grants/ag_nobody`, { scopes: ["tools.call"] })).status, 404);
      const listed = (await ada.send("GET", "/connectors")).body as { connectors: { status: string; grants: { agentId: string }[] }[] };
      assert.deepEqual(
        [listed.connectors[0]?.status, listed.connectors[0]?.grants.map((grant) => grant.agentId)],
        ["healthy", ["ag_scout"]],
      );
      assert.ok(!JSON.stringify(listed).includes("client-secret-1"));
    }));

  it("refuse addresses that are not web addresses", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      for (const baseUrl of ["javascript:alert(1)", "file:///etc/passwd", "not a url"]) {
        assert.equal((await ada.send("POST", "/connectors", { name: "X", kind: "http", baseUrl, authType: "none" })).status, 400, baseUrl);
      }
    }));
});

describe("model routing", () => {
  it("saves a tier's route and totals the usage", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const route = {
        provider: "openai",
        model: "o3",
        inputCostPerMtok: 2,
        outputCostPerMtok: 8,
        cachedInputCostPerMtok: 0.5,
        enabled: true,
      };
      assert.equal((await ada.send("PUT", "/model-routing/frontier", route)).status, 200);
      assert.equal((await ada.send("PUT", "/model-routing/frontier", { ...route, inputCostPerMtok: -1 })).status, 400);
      assert.equal((await ada.send("PUT", "/model-routing/luxury", route)).status, 404);
      const reply = (await ada.send("GET", "/model-routing?days=30")).body as {
        tiers: string[];
        routes: { tier: string; model: string }[];
        usage: { events: number }[];
        totals: { events: number };
      };
      assert.deepEqual(reply.tiers, ["economy", "balanced", "frontier", "advisor"]);
      assert.deepEqual(reply.routes.map((entry) => [entry.tier, entry.model]).at(-1), ["frontier", "o3"]);
      assert.equal(
        reply.totals.events,
        reply.usage.reduce((sum, row) => sum + row.events, 0),
      );
    }));
});

describe("decisions", () => {
  it("keep a corrected record, superseded, beside its correction", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const fields = {
        kind: "policy",
        title: "Deploys",
        decision: "Fridays off",
        rationale: "",
        alternatives: ["a"],
        provenance: {},
        source: "observer",
      };
      const first = (await ada.send("POST", "/decisions/observe", fields)).body as { decision: { id: string } };
      const corrected = await ada.send("POST", `/decisions/${first.decision.id}/correct`, {
        ...fields,
        decision: "Thursdays off",
        source: "human",
      });
      assert.equal(corrected.status, 201);
      assert.equal((await ada.send("POST", `/decisions/${first.decision.id}/correct`, { ...fields, source: "human" })).status, 409);
      assert.equal((await ada.send("POST", "/decisions/observe", { ...fields, provenance: [] })).status, 400);
      const listed = (await ada.send("GET", "/decisions")).body as { decisions: { decision: string; status: string }[] };
      assert.deepEqual(
        listed.decisions.map((entry) => [entry.decision, entry.status]),
        [
          ["Thursdays off", "active"],
          ["Fridays off", "superseded"],
        ],
      );
    }));
});

describe("PR rooms", () => {
  it("attach to a channel and sync only through a connector", () =>
    withServer({}, async (server) => {
      const ada = client(server, await signInWithToken(server));
      const channel = "c_general";
      assert.equal(
        (
          await ada.send("POST", "/pr-rooms", {
            provider: "github",
            repository: "../etc",
            prNumber: 1,
            conversationId: channel,
            connectorId: null,
          })
        ).status,
        400,
      );
      assert.equal(
        (
          await ada.send("POST", "/pr-rooms", {
            provider: "github",
            repository: "acme/app",
            prNumber: 0,
            conversationId: channel,
            connectorId: null,
          })
        ).status,
        400,
      );
      const created = (
        await ada.send("POST", "/pr-rooms", {
          provider: "github",
          repository: "acme/app",
          prNumber: 7,
          conversationId: channel,
          connectorId: null,
        })
      ).body as { room: { id: string; url: string } };
      assert.equal(created.room.url, "https://github.com/acme/app/pull/7");
      const synced = (await ada.send("POST", `/pr-rooms/${created.room.id}/sync`, {})).body as { room: { lastError?: string } };
      assert.equal(synced.room.lastError, "No connector: attach one to sync");
    }));
});
