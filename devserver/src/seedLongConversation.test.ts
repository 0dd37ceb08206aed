import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { parseCommandLine } from "./cli.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "./testing/harness.ts";

describe("long conversation", () => {
  it("is seeded by a test control, replacing an earlier one, with bounded counts", () =>
    withServer({ testControls: true, longConversation: 10 }, async (server) => {
      const ada = await signInWithToken(server);
      const seeded = await call(server, "/__test/long-conversation", jsonInit("POST", { count: 75 }));
      assert.deepEqual(seeded.body, { conversationId: "c_long", count: 75 });
      const newest = await call(server, "/api/conversations/c_long/messages?limit=50", { headers: bearer(ada) });
      const page = newest.body as { messages: { seq: number; ts: string; bodyMd: string }[]; hasMore: boolean };
      assert.deepEqual([page.messages.length, page.messages.at(-1)?.seq, page.hasMore], [50, 75, true]);
      const times = page.messages.map((m) => Date.parse(m.ts));
      assert.ok(
        times.every((time, index) => index === 0 || time > (times[index - 1] ?? 0)),
        "oldest first in time too",
      );
      assert.ok(page.messages.some((m) => m.bodyMd.includes("```image-cards")));
      for (const count of [0, 100_001, "5"]) {
        assert.equal((await call(server, "/__test/long-conversation", jsonInit("POST", { count }))).status, 400);
      }
    }));

  it("is asked for on the command line", () => {
    const parsed = parseCommandLine(["--port", "0", "--long-conversation", "10000"]);
    assert.equal(parsed.ok && parsed.value.longConversation, 10000);
    for (const bad of ["0", "100001", "ten"]) {
      assert.equal(parseCommandLine(["--port", "0", "--long-conversation", bad]).ok, false, bad);
    }
  });
});
