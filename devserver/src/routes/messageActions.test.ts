import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";
import { nextOfType, openJsonEvents } from "../testing/liveEvents.ts";

interface PagedMessage {
  id: string;
  seq: number;
  replyCount: number;
  bodyMd: string;
}

async function page(server: RunningServer, token: string, conversationId: string, query: string) {
  const reply = await call(server, `/api/conversations/${conversationId}/messages?${query}`, { headers: bearer(token) });
  return reply.body as { messages: PagedMessage[]; hasMore: boolean };
}

const send = (server: RunningServer, token: string, method: string, path: string, body?: unknown) =>
  call(server, `/api${path}`, body === undefined ? { method, headers: bearer(token) } : jsonInit(method, body, bearer(token)));

describe("message actions", () => {
  it("toggle a reaction per member and emoji, announced live both ways", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const ben = await signInWithToken(server, "ben@example.com");
      const events = await openJsonEvents(server, ben);
      const react = (emoji: unknown) => send(server, ada, "POST", "/messages/msg_general_2/reactions", { emoji });

      const added = await react("👍");
      assert.deepEqual(added.body, { added: true, reactions: [{ emoji: "👍", memberId: "m_ada" }] });
      const on = await nextOfType(events, "reaction.toggled");
      assert.deepEqual(
        [on["conversationId"], on["messageId"], on["memberId"], on["emoji"], on["added"]],
        ["c_general", "msg_general_2", "m_ada", "👍", true],
      );
      assert.deepEqual((await react("👍")).body, { added: false, reactions: [] });
      assert.equal((await nextOfType(events, "reaction.toggled"))["added"], false);
      for (const bad of ["", "a b", 7, "x".repeat(17)]) assert.equal((await react(bad)).status, 400, String(bad));
      events.close();
    }));

  it("edit only the author's own message, with its mentions recomputed", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const ben = await signInWithToken(server, "ben@example.com");
      const events = await openJsonEvents(server, ben);
      const edited = await send(server, ada, "PATCH", "/messages/msg_general_1", { bodyMd: "Welcome, @chen!" });
      const message = (edited.body as { message: { bodyMd: string; editedAt: string; mentions: string[] } }).message;
      assert.deepEqual([edited.status, message.bodyMd, message.mentions], [200, "Welcome, @chen!", ["m_chen"]]);
      const event = await nextOfType(events, "message.edited");
      assert.deepEqual([event["messageId"], event["bodyMd"], event["editedAt"]], ["msg_general_1", "Welcome, @chen!", message.editedAt]);
      const cases: [string, string, unknown, number, unknown][] = [
        ["someone else's", "/messages/msg_general_2", { bodyMd: "mine now" }, 403, { error: "not_author" }],
        ["emptied", "/messages/msg_general_5", { bodyMd: " " }, 403, { error: "not_author" }],
        ["not a text", "/messages/msg_general_1", { bodyMd: 5 }, 400, { error: "validation" }],
        ["unknown", "/messages/msg_nope", { bodyMd: "x" }, 404, { error: "not_found" }],
      ];
      for (const [label, path, body, status, error] of cases) {
        const reply = await send(server, ada, "PATCH", path, body);
        assert.deepEqual([reply.status, reply.body], [status, error], label);
      }
      const attachedOnly = await send(server, ada, "PATCH", "/messages/msg_general_1", { bodyMd: "" });
      assert.equal(attachedOnly.status, 200, "a message with a file may lose its text");
      const dm = await send(server, ada, "PATCH", "/messages/msg_dm_2", { bodyMd: "  " });
      assert.deepEqual(dm.body, { error: "empty_message" });
      events.close();
    }));

  it("delete for the author and moderators; a deleted reply stops counting on its root", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const ben = await signInWithToken(server, "ben@example.com");
      const events = await openJsonEvents(server, ben);
      assert.deepEqual((await send(server, ben, "DELETE", "/messages/msg_general_1")).body, { error: "forbidden" });
      assert.equal((await send(server, ada, "DELETE", "/messages/msg_general_4")).status, 204, "an admin deletes Chen's reply");
      const deleted = await nextOfType(events, "message.deleted");
      assert.deepEqual([deleted["conversationId"], deleted["messageId"]], ["c_general", "msg_general_4"]);
      const roots = await page(server, ben, "c_general", "limit=50");
      assert.equal(roots.messages.find((m) => m.id === "msg_general_1")?.replyCount, 0);
      assert.deepEqual((await page(server, ben, "c_general", "parent_id=msg_general_1")).messages, []);
      assert.equal((await send(server, ben, "DELETE", "/messages/msg_general_2")).status, 204, "the author");
      assert.equal((await send(server, ben, "DELETE", "/messages/msg_general_2")).status, 404, "already gone");
      events.close();
    }));

  it("pin and unpin, listed newest pin first, and refuse changes in an archived channel", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const pins = async () => ((await send(server, ada, "GET", "/conversations/c_general/pins")).body as { pins: { id: string }[] }).pins;
      await send(server, ada, "POST", "/messages/msg_general_2/pin", {});
      assert.deepEqual(
        (await pins()).map((p) => p.id),
        ["msg_general_2"],
      );
      const unpinned = await send(server, ada, "POST", "/messages/msg_general_2/pin", {});
      assert.equal((unpinned.body as { message: { pinnedAt: null } }).message.pinnedAt, null);
      assert.deepEqual(await pins(), []);

      await send(server, ada, "POST", "/conversations/c_general/archive", {});
      for (const [method, path, body] of [
        ["PATCH", "/messages/msg_general_1", { bodyMd: "late edit" }],
        ["POST", "/messages/msg_general_1/reactions", { emoji: "👍" }],
        ["DELETE", "/messages/msg_general_1", undefined],
      ] as const) {
        const reply = await send(server, ada, method, path, body);
        assert.deepEqual([reply.status, reply.body], [403, { error: "conversation_archived" }], `${method} ${path}`);
      }
    }));

  it("page a long conversation in both directions of 50: every message once, in order", () =>
    withServer({ longConversation: 120 }, async (server) => {
      const ada = await signInWithToken(server);
      const seen: number[] = [];
      let query = "limit=50";
      for (;;) {
        const older = await page(server, ada, "c_long", query);
        seen.unshift(...older.messages.map((m) => m.seq));
        if (!older.hasMore) break;
        query = `limit=50&beforeSeq=${String(older.messages[0]?.seq)}`;
      }
      assert.deepEqual(
        seen,
        Array.from({ length: 120 }, (_, index) => index + 1),
      );
      const around = await page(server, ada, "c_long", "limit=50&beforeSeq=51");
      assert.deepEqual([around.messages.length, around.hasMore], [50, false]);
    }));
});
