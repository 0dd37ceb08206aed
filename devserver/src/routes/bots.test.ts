import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer, ServerOptions } from "../server.ts";
import { bearer, call, jsonInit, withServer } from "../testing/harness.ts";

const ACCOUNT_SERVICE: Partial<ServerOptions> = { testControls: true, accounts: { model: "account-service", deviceLogin: false } };

// Signs in through the device login the test controls approve; answers the session token.
async function signIn(server: RunningServer, email: string): Promise<string> {
  const started = (await call(server, "/api/auth/device/start", { method: "POST" })).body as { deviceCode: string; userCode: string };
  await call(server, "/__test/device", jsonInit("POST", { userCode: started.userCode, action: "approve", email }));
  const reply = await call(server, "/api/auth/device/poll", jsonInit("POST", { deviceCode: started.deviceCode, session: "token" }));
  return (reply.body as { sessionToken: string }).sessionToken;
}

type Bot = { agentId: string; handle: string; listen: string; budgetUsdMonth: number | null; ownerIsMe: boolean; runState: string };

async function bots(server: RunningServer, token: string): Promise<Bot[]> {
  return ((await call(server, "/api/vorsanta-bots", { headers: bearer(token) })).body as { items: Bot[] }).items;
}

describe("linked bots", () => {
  it("are only served under the account service", () =>
    withServer({}, async (server) => {
      const reply = await call(
        server,
        "/api/auth/login",
        jsonInit("POST", { email: "ada@example.com", password: "demo-password", session: "token" }),
      );
      const token = (reply.body as { sessionToken: string }).sessionToken;
      const refused = await call(server, "/api/vorsanta-bots", { headers: bearer(token) });
      assert.deepEqual([refused.status, refused.body], [403, { error: "vorsanta_disabled" }]);
    }));

  it("lists the team's bots with their owner, and the person's sources with what is linked", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      const ada = await signIn(server, "ada@example.com");
      assert.deepEqual(
        (await bots(server, ada)).map((bot) => [bot.handle, bot.ownerIsMe, bot.budgetUsdMonth, bot.runState]),
        [
          ["pip", true, 20, "running"],
          ["rook", false, null, "stopped"],
        ],
      );
      const sources = (await call(server, "/api/me/vorsanta/bot-sources", { headers: bearer(ada) })).body as {
        items: { botWorkspaceId: string; bots: { botId: string; linkedInTeam: boolean }[] }[];
      };
      assert.deepEqual(
        sources.items.map((source) => [source.botWorkspaceId, source.bots.map((bot) => [bot.botId, bot.linkedInTeam])]),
        [
          [
            "bw_ada",
            [
              ["bot_pip", true],
              ["bot_newt", false],
            ],
          ],
        ],
      );
    }));

  it("links with the default budget when none is sent, and refuses a second link", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      const ada = await signIn(server, "ada@example.com");
      const body = { botWorkspaceId: "bw_ada", botId: "bot_newt", listen: "all" };
      const linked = await call(server, "/api/vorsanta-bots", jsonInit("POST", body, bearer(ada)));
      assert.equal(linked.status, 201);
      assert.deepEqual([(linked.body as Bot).listen, (linked.body as Bot).budgetUsdMonth], ["all", 10]);
      const again = await call(server, "/api/vorsanta-bots", jsonInit("POST", body, bearer(ada)));
      assert.deepEqual([again.status, again.body], [409, { error: "already_linked" }]);
      const notMine = await call(
        server,
        "/api/vorsanta-bots",
        jsonInit("POST", { ...body, botWorkspaceId: "bw_ben", botId: "bot_rook" }, bearer(ada)),
      );
      assert.deepEqual([notMine.status, notMine.body], [404, { error: "bot_not_found" }]);
    }));

  it("lets only the owner change settings, and the owner or an admin remove", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      const ada = await signIn(server, "ada@example.com");
      const ben = await signIn(server, "ben@example.com");
      const patch = (token: string, agentId: string, body: unknown) =>
        call(server, `/api/vorsanta-bots/${agentId}`, jsonInit("PATCH", body, bearer(token)));
      assert.deepEqual((await patch(ada, "ag_rook", { listen: "all" })).body, { error: "not_agent_owner" });
      assert.equal((await patch(ada, "ag_pip", { listen: "thread", budgetUsdMonth: null })).status, 200);
      assert.equal((await patch(ada, "ag_pip", { listen: "thread", budgetUsdMonth: 1_000_000.5 })).status, 400);
      const pip = (await bots(server, ada)).find((bot) => bot.agentId === "ag_pip");
      assert.deepEqual([pip?.listen, pip?.budgetUsdMonth], ["thread", null]);
      const remove = (token: string, agentId: string) =>
        call(server, `/api/vorsanta-bots/${agentId}`, { method: "DELETE", headers: bearer(token) });
      assert.equal((await remove(ben, "ag_pip")).status, 403);
      assert.equal((await remove(ada, "ag_rook")).status, 204);
      assert.deepEqual(
        (await bots(server, ben)).map((bot) => bot.handle),
        ["pip"],
      );
    }));

  it("reports what the bot service says through the test controls", () =>
    withServer(ACCOUNT_SERVICE, async (server) => {
      const ada = await signIn(server, "ada@example.com");
      await call(server, "/__test/bots", jsonInit("POST", { agentId: "ag_rook", runState: "running", spentUsdMonth: 3 }));
      const rook = (await bots(server, ada)).find((bot) => bot.agentId === "ag_rook");
      assert.equal(rook?.runState, "running");
    }));
});
