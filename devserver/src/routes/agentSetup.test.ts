import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

const INSTALL = {
  name: "CEO",
  handle: "ceo",
  title: "Chief Executive Officer",
  brief: "b",
  provider: "anthropic",
  apiKey: "sk-ant-secret-key",
  model: "claude-sonnet-5",
  heartbeatIntervalSec: 180,
  channelIds: ["c_general"],
  apiKeyLabel: "CEO (anthropic)",
};

const ATTACH = {
  name: "Remote",
  handle: "remote",
  kind: "custom",
  adapter: "webhook",
  brief: "b",
  heartbeatIntervalSec: 60,
  channelIds: [],
};

describe("agent installation", () => {
  it("creates the agent in the chosen channels and keeps the key out of the request log", () =>
    withServer({ testControls: true }, async (server) => {
      const ada = await signInWithToken(server);
      const reply = await call(server, "/api/agents/install-hermes", jsonInit("POST", INSTALL, bearer(ada)));
      assert.equal(reply.status, 201);
      const { id, handle } = reply.body as { id: string; handle: string };
      assert.equal(handle, "ceo");
      const agent = (await call(server, `/api/agents/${id}`, { headers: bearer(ada) })).body as {
        agent: { kind: string; status: string };
        channels: { id: string }[];
      };
      assert.deepEqual([agent.agent.kind, agent.agent.status], ["hermes", "provisioning"]);
      assert.deepEqual(
        agent.channels.map((channel) => channel.id),
        ["c_general"],
      );
      const log = await call(server, "/__test/requests");
      assert.equal(JSON.stringify(log.body).includes("sk-ant-secret-key"), false);
    }));

  const refusals: [string, string, Record<string, unknown>, number, string][] = [
    ["FreeLLMAPI without a base URL", "hermes", { provider: "custom:freeapi" }, 400, "freeapi_base_url_required"],
    ["Nous on OpenClaw", "openclaw", { provider: "nous" }, 400, "unsupported_openclaw_provider"],
    ["a handle in use", "hermes", { handle: "scout" }, 409, "handle_in_use"],
    ["a channel of no one's", "hermes", { channelIds: ["c_nowhere"] }, 400, "validation"],
    ["an empty key", "openclaw", { apiKey: "" }, 400, "validation"],
  ];
  for (const [name, runtime, change, status, error] of refusals) {
    it(`refuses ${name}`, () =>
      withServer({}, async (server) => {
        const ada = await signInWithToken(server);
        const reply = await call(server, `/api/agents/install-${runtime}`, jsonInit("POST", { ...INSTALL, ...change }, bearer(ada)));
        assert.deepEqual([reply.status, reply.body], [status, { error }]);
      }));
  }
});

describe("agent attachment", () => {
  it("hands out a bot token that opens the install script and the webhook registration of that agent only", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const reply = await call(server, "/api/agents", jsonInit("POST", ATTACH, bearer(ada)));
      assert.equal(reply.status, 201);
      const { id, botToken } = reply.body as { id: string; botToken: string };
      const script = await fetch(`${server.origin}/api/public/attach-install/${id}?token=${encodeURIComponent(botToken)}`);
      assert.equal(script.status, 200);
      assert.match(await script.text(), /^#!\/bin\/sh/);
      const wrong = await fetch(`${server.origin}/api/public/attach-install/${id}?token=nope`);
      assert.equal(wrong.status, 401);
      const register = (token: string) =>
        call(server, `/api/agents/${id}/register`, jsonInit("POST", { callbackUrl: "https://agent.test/hook" }, bearer(token)));
      assert.equal((await register("nope")).status, 401);
      assert.equal((await register(ada)).status, 401);
      assert.equal((await register(botToken)).status, 204);
    }));

  it("refuses a webhook URL that is not https", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const reply = await call(server, "/api/agents", jsonInit("POST", { ...ATTACH, callbackUrl: "http://x/h" }, bearer(ada)));
      assert.deepEqual([reply.status, reply.body], [400, { error: "validation" }]);
    }));
});
