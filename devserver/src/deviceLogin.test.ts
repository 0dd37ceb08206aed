import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { parseCommandLine } from "./cli.ts";
import type { RunningServer, ServerOptions } from "./server.ts";
import { DEMO_PASSWORD } from "./seed.ts";
import { bearer, call, jsonInit, withServer } from "./testing/harness.ts";

const ACCOUNT_SERVICE: Partial<ServerOptions> = {
  testControls: true,
  accounts: { model: "account-service", deviceLogin: false },
};

interface Started {
  deviceCode: string;
  userCode: string;
  verifyUrl: string;
  expiresInSec: number;
  intervalSec: number;
}

async function startLogin(server: RunningServer): Promise<Started> {
  const reply = await call(server, "/api/auth/device/start", { method: "POST" });
  assert.equal(reply.status, 200);
  return reply.body as Started;
}

function poll(server: RunningServer, body: Record<string, unknown>) {
  return call(server, "/api/auth/device/poll", jsonInit("POST", body));
}

function decide(server: RunningServer, body: Record<string, unknown>) {
  return call(server, "/__test/device", jsonInit("POST", body));
}

describe("account models", () => {
  const configs: [string, Partial<ServerOptions>, unknown][] = [
    ["local accounts", {}, { mode: "local", vorsantaLogin: false }],
    ["local accounts with device login", { accounts: { model: "local", deviceLogin: true } }, { mode: "local", vorsantaLogin: true }],
    ["the account service", ACCOUNT_SERVICE, { mode: "vorsanta", vorsantaLogin: true }],
  ];
  for (const [name, options, config] of configs) {
    it(`answers /auth/config for ${name}`, () =>
      withServer(options, async (server) => {
        assert.deepEqual((await call(server, "/api/auth/config")).body, config);
      }));
  }

  it("refuses passwords under the account service, and device login where it is not offered", async () => {
    await withServer(ACCOUNT_SERVICE, async (server) => {
      const reply = await call(server, "/api/auth/login", jsonInit("POST", { email: "ada@example.com", password: DEMO_PASSWORD }));
      assert.deepEqual([reply.status, reply.body], [403, { error: "disabled_in_vorsanta_mode" }]);
    });
    await withServer({}, async (server) => {
      assert.equal((await call(server, "/api/auth/device/start", { method: "POST" })).status, 404);
    });
  });

  const commandLines: [string[], unknown][] = [
    [["--port", "0"], { model: "local", deviceLogin: false }],
    [["--port", "0", "--device-login"], { model: "local", deviceLogin: true }],
    [["--port", "0", "--account-service"], { model: "account-service", deviceLogin: false }],
  ];
  for (const [args, accounts] of commandLines) {
    it(`reads ${args.join(" ")}`, () => {
      const parsed = parseCommandLine(args);
      assert.ok(parsed.ok);
      assert.deepEqual(parsed.value.accounts, accounts);
    });
  }

  it("refuses --account-service together with --device-login", () => {
    assert.equal(parseCommandLine(["--port", "0", "--account-service", "--device-login"]).ok, false);
  });
});

describe("device login", () => {
  it("starts with a readable code and an approval address on this server", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      const started = await startLogin(server);
      assert.match(started.userCode, /^[A-Z]{4}-[A-Z]{4}$/);
      assert.equal(new URL(started.verifyUrl).origin, server.origin);
      assert.deepEqual([started.expiresInSec, started.intervalSec], [600, 1]);
      const pending = await call(server, "/__test/device");
      assert.deepEqual(pending.body, { pending: [started.userCode] });
    }));

  it("in token mode answers a working session token once, then forgets the code", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      const { deviceCode, userCode } = await startLogin(server);
      assert.deepEqual((await poll(server, { deviceCode, session: "token" })).body, { status: "authorization_pending" });
      const decided = await decide(server, { userCode: userCode.toLowerCase(), action: "approve", email: "ben@example.com" });
      assert.equal(decided.status, 200);
      const approved = await poll(server, { deviceCode, session: "token" });
      const body = approved.body as { status: string; sessionToken: string; workspaceId: string };
      assert.deepEqual([body.status, body.workspaceId], ["approved", "ws_demo"]);
      assert.equal(approved.headers.get("set-cookie"), null);
      const me = await call(server, "/api/me", { headers: bearer(body.sessionToken) });
      assert.equal((me.body as { memberId: string }).memberId, "m_ben");
      assert.deepEqual((await poll(server, { deviceCode, session: "token" })).body, { status: "not_found" });
    }));

  it("in cookie mode sets the session cookie and keeps the token out of the body", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      const { deviceCode, userCode } = await startLogin(server);
      await decide(server, { userCode, action: "approve", email: "ada@example.com" });
      const approved = await poll(server, { deviceCode, session: "cookie" });
      assert.match(approved.headers.get("set-cookie") ?? "", /^tallowin_session=[^;]+;.*HttpOnly/);
      assert.equal("sessionToken" in (approved.body as object), false);
    }));

  it("with a proof, approves only the poll that presents it", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      const { deviceCode, userCode } = await startLogin(server);
      const { proof } = (await decide(server, { userCode, action: "approve", email: "ada@example.com", withProof: true })).body as {
        proof: string;
      };
      assert.match(proof, /^[A-Za-z0-9_-]{32,128}$/);
      assert.deepEqual((await poll(server, { deviceCode, session: "token" })).body, { status: "authorization_pending" });
      assert.deepEqual((await poll(server, { deviceCode, proof: "x".repeat(43), session: "token" })).body, {
        status: "authorization_pending",
      });
      const approved = await poll(server, { deviceCode, proof, session: "token" });
      assert.equal((approved.body as { status: string }).status, "approved");
    }));

  it("a person new to this server is signed in without a workspace and can create one", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      const { deviceCode, userCode } = await startLogin(server);
      await decide(server, { userCode, action: "approve", email: "newcomer@example.com" });
      const approved = (await poll(server, { deviceCode, session: "token" })).body as Record<string, unknown>;
      assert.equal(approved["workspaceId"], null);
      const auth = bearer(approved["sessionToken"] as string);
      const before = (await call(server, "/api/me", { headers: auth })).body as Record<string, unknown>;
      assert.deepEqual([before["workspaceId"], before["workspaces"]], [null, []]);

      const blank = await call(server, "/api/workspaces", jsonInit("POST", { name: "   " }, auth));
      assert.deepEqual([blank.status, blank.body], [400, { error: "validation" }]);
      const created = await call(server, "/api/workspaces", jsonInit("POST", { name: "  Nova Lab " }, auth));
      assert.equal(created.status, 201);
      const after = (await call(server, "/api/me", { headers: auth })).body as {
        workspaceId: string;
        workspaces: { id: string; name: string; role: string }[];
      };
      assert.deepEqual(after.workspaces, [{ id: after.workspaceId, name: "Nova Lab", role: "admin", mission: "", budgetUsdMonth: null }]);
      const conversations = await call(server, "/api/conversations", { headers: auth });
      assert.equal(conversations.status, 200);
    }));

  const endings: [string, string][] = [
    ["deny", "denied"],
    ["expire", "expired"],
  ];
  for (const [action, status] of endings) {
    it(`"${action}" ends the code as ${status}`, () =>
      withServer(ACCOUNT_SERVICE, async (server) => {
        const { deviceCode, userCode } = await startLogin(server);
        assert.equal((await decide(server, { userCode, action })).status, 200);
        assert.deepEqual((await poll(server, { deviceCode, session: "cookie" })).body, { status });
        assert.equal((await decide(server, { userCode, action: "approve", email: "ada@example.com" })).status, 404);
      }));
  }

  it("runs out after its lifetime", async () => {
    let now = 1_000_000;
    await withServer({ ...ACCOUNT_SERVICE, clock: () => now }, async (server) => {
      const { deviceCode } = await startLogin(server);
      now += 600_000;
      assert.deepEqual((await poll(server, { deviceCode, session: "token" })).body, { status: "expired" });
    });
  });

  it("refuses malformed polls and decisions, and keeps device codes and proofs out of the request log", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      for (const body of [{}, { deviceCode: "d", session: "both" }, { deviceCode: 5, session: "token" }]) {
        assert.equal((await poll(server, body)).status, 400, JSON.stringify(body));
      }
      const { userCode } = await startLogin(server);
      for (const body of [{ userCode, action: "maybe" }, { userCode, action: "approve" }, { action: "deny" }]) {
        assert.equal((await decide(server, body)).status, 400, JSON.stringify(body));
      }
      await poll(server, { deviceCode: "secret-device-code", proof: "secret-proof", session: "token" });
      const log = JSON.stringify((await call(server, "/__test/requests")).body);
      assert.equal(log.includes("secret-device-code") || log.includes("secret-proof"), false);
    }));
});

describe("telemetry read-back", () => {
  it("keeps what the endpoints received until cleared", () =>
    withServer({ testControls: true }, async (server) => {
      const feature = { consent: true, feature: "auth.login.clicked", metadata: { provider: "github" } };
      await call(server, "/api/telemetry/feature", {
        method: "POST",
        headers: { "content-type": "text/plain" },
        body: JSON.stringify(feature),
      });
      const read = (await call(server, "/__test/telemetry")).body as { reports: { kind: string; body: unknown }[] };
      assert.deepEqual(
        read.reports.map(({ kind, body }) => ({ kind, body })),
        [{ kind: "feature", body: feature }],
      );
      await call(server, "/__test/telemetry", { method: "DELETE" });
      assert.deepEqual((await call(server, "/__test/telemetry")).body, { reports: [] });
    }));
});
