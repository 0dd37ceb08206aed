import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "./server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "./testing/harness.ts";
import { nextOfType, openJsonEvents, typesWithin } from "./testing/liveEvents.ts";

const post = (server: RunningServer, token: string, conversationId: string, bodyMd: string, parentId?: string) =>
  call(
    server,
    `/api/conversations/${conversationId}/messages`,
    jsonInit("POST", parentId === undefined ? { bodyMd } : { bodyMd, parentId }, bearer(token)),
  );

describe("agent runs", () => {
  it("start when a person mentions an agent of the conversation; the agent replies, then finishes", () =>
    withServer({ agentRuns: { finishAfterMs: 50 } }, async (server) => {
      const ada = await signInWithToken(server);
      const events = await openJsonEvents(server, ada);
      await post(server, ada, "c_general", "@scout can you check this?", "msg_general_1");
      const started = await nextOfType(events, "agent.run.started");
      assert.deepEqual(
        [started["conversationId"], started["agentId"], started["agentName"], started["agentHandle"], started["trigger"]],
        ["c_general", "ag_scout", "Scout", "scout", "mention"],
      );
      const reply = await nextOfType(events, "message.new");
      const message = reply["message"] as { memberId: string; parentId: string | null; bodyMd: string };
      assert.deepEqual([message.memberId, message.parentId], ["m_scout", "msg_general_1"], "answers in the thread");
      assert.match(message.bodyMd, /@ada/);
      const finished = await nextOfType(events, "agent.run.finished");
      assert.deepEqual([finished["runId"], finished["status"], finished["errors"]], [started["runId"], "ok", undefined]);

      await post(server, ada, "c_design", "@quill is not in this channel");
      await post(server, ada, "c_general", "no mention here");
      assert.deepEqual(
        (await typesWithin(events, 200)).filter((type) => type.startsWith("agent.")),
        [],
        "no run for an agent outside the conversation, nor without a mention",
      );
      events.close();
    }));

  it("finish with the errors a test control sets, and post nothing", () =>
    withServer({ agentRuns: { finishAfterMs: 20 }, testControls: true }, async (server) => {
      const ada = await signInWithToken(server);
      const configured = await call(
        server,
        "/__test/agent-runs",
        jsonInit("POST", { errors: ["output rejected: empty_body", "guard: new_code"] }),
      );
      assert.deepEqual(configured.body, { finishAfterMs: 20, errors: ["output rejected: empty_body", "guard: new_code"], reply: true });
      assert.equal((await call(server, "/__test/agent-runs", jsonInit("POST", { errors: "x" }))).status, 400);
      const events = await openJsonEvents(server, ada);
      await post(server, ada, "c_release", "@quill draft the notes");
      await nextOfType(events, "agent.run.started");
      const types = await typesWithin(events, 300);
      assert.deepEqual(
        types.filter((type) => type !== "ping"),
        ["agent.run.finished"],
      );
      events.close();
    }));

  it("start in a direct conversation with an agent on any message, and never for an agent's own", () =>
    withServer({ agentRuns: { finishAfterMs: 20, reply: false } }, async (server) => {
      const ada = await signInWithToken(server);
      const dm = await call(server, "/api/conversations", jsonInit("POST", { kind: "dm", memberIds: ["m_scout"] }, bearer(ada)));
      const id = (dm.body as { id: string }).id;
      const events = await openJsonEvents(server, ada);
      await post(server, ada, id, "hello");
      assert.equal((await nextOfType(events, "agent.run.started"))["trigger"], "dm");
      const types = await typesWithin(events, 200);
      assert.deepEqual(
        types.filter((type) => type !== "ping"),
        ["agent.run.finished"],
      );
      events.close();
    }));
});
