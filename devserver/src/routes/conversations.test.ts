import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

interface ListedConversation {
  id: string;
  kind: string;
  name: string;
  unreadCount: number;
  unreadMentions: number;
  memberIds: string[];
}

interface Page {
  messages: { id: string; seq: number; ts: string; parentId: string | null; replyCount: number; bodyMd: string }[];
  hasMore: boolean;
}

async function conversations(server: RunningServer, token: string): Promise<ListedConversation[]> {
  return (
    (await call(server, "/api/conversations", { headers: bearer(token) })).body as {
      conversations: ListedConversation[];
    }
  ).conversations;
}

async function page(server: RunningServer, token: string, query: string): Promise<Page> {
  return (await call(server, `/api/conversations/c_general/messages?${query}`, { headers: bearer(token) })).body as Page;
}

describe("conversations", () => {
  it("list only the member's own, a direct one named after the other person", () =>
    withServer({}, async (server) => {
      const ben = await signInWithToken(server, "ben@example.com");
      const listed = await conversations(server, ben);
      assert.deepEqual(listed.map((c) => c.id).sort(), ["c_design", "c_dm_ada_ben", "c_general", "c_launch"]);
      const direct = listed.find((c) => c.kind === "dm");
      assert.equal(direct?.name, "Ada Lovelace");
      const hidden = await call(server, "/api/conversations/c_release", { headers: bearer(ben) });
      assert.deepEqual([hidden.status, hidden.body], [404, { error: "not_found" }]);
      const detail = await call(server, "/api/conversations/c_design", { headers: bearer(ben) });
      assert.equal((detail.body as { conversation: { name: string } }).conversation.name, "design");
    }));

  it("count others' root messages after the read mark, mentions apart, until marked read", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const chen = await signInWithToken(server, "chen@example.com");
      const general = async () => (await conversations(server, ada)).find((c) => c.id === "c_general");
      await call(server, "/api/conversations/c_general/read", { method: "POST", headers: bearer(ada) });
      assert.deepEqual([(await general())?.unreadCount, (await general())?.unreadMentions], [0, 0]);

      await call(server, "/api/conversations/c_general/messages", jsonInit("POST", { bodyMd: "hi @ada" }, bearer(chen)));
      await call(server, "/api/conversations/c_general/messages", jsonInit("POST", { bodyMd: "no mention" }, bearer(chen)));
      await call(server, "/api/conversations/c_general/messages", jsonInit("POST", { bodyMd: "my own" }, bearer(ada)));
      assert.deepEqual([(await general())?.unreadCount, (await general())?.unreadMentions], [2, 1]);

      const read = await call(server, "/api/conversations/c_general/read", { method: "POST", headers: bearer(ada) });
      assert.equal(read.status, 204);
      assert.equal((await general())?.unreadCount, 0);

      const unreadFrom = await call(server, "/api/messages/msg_general_5/unread-from", jsonInit("POST", {}, bearer(ada)));
      assert.deepEqual(unreadFrom.body, { conversationId: "c_general" });
      assert.equal((await general())?.unreadCount, 3, "msg_general_5 and chen's two messages after it");
    }));
});

describe("message pages", () => {
  it("page backwards by seq, oldest first, with hasMore", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const newest = await page(server, ada, "limit=2");
      assert.deepEqual(
        newest.messages.map((m) => m.seq),
        [3, 5],
        "the root list skips the thread reply (seq 4)",
      );
      assert.equal(newest.hasMore, true);
      const older = await page(server, ada, "limit=2&beforeSeq=3");
      assert.deepEqual([older.messages.map((m) => m.seq), older.hasMore], [[1, 2], false]);
      const byTime = await page(server, ada, `limit=50&before=${encodeURIComponent(newest.messages[0]?.ts ?? "")}`);
      assert.deepEqual(
        byTime.messages.map((m) => m.seq),
        [1, 2],
      );
      assert.equal((await call(server, "/api/conversations/c_general/messages?limit=0", { headers: bearer(ada) })).status, 400);
    }));

  it("hold a thread's replies, each reply counting on its root", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const reply = await call(
        server,
        "/api/conversations/c_general/messages",
        jsonInit("POST", { bodyMd: "second reply", parentId: "msg_general_1" }, bearer(ada)),
      );
      assert.equal(reply.status, 201);
      const thread = await page(server, ada, "parent_id=msg_general_1&limit=50");
      assert.deepEqual(
        thread.messages.map((m) => m.bodyMd),
        ["On the board, under Release.", "second reply"],
      );
      const root = (await page(server, ada, "limit=50")).messages.find((m) => m.id === "msg_general_1");
      assert.equal(root?.replyCount, 2);
      const nested = await call(
        server,
        "/api/conversations/c_general/messages",
        jsonInit("POST", { bodyMd: "reply to a reply", parentId: "msg_general_4" }, bearer(ada)),
      );
      assert.deepEqual([nested.status, nested.body], [400, { error: "invalid_parent" }]);
    }));

  it("refuse empty messages and attachments that are not stored files", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const send = (body: unknown) => call(server, "/api/conversations/c_general/messages", jsonInit("POST", body, bearer(ada)));
      assert.deepEqual((await send({ bodyMd: "   " })).body, { error: "empty_message" });
      const forged = await send({ bodyMd: "see", attachments: [{ url: "https://evil.example/x.png", name: "x.png" }] });
      assert.deepEqual(forged.body, { error: "invalid_attachment" });
      const stored = await send({
        bodyMd: "",
        attachments: [{ url: "/api/files/file_notes/kickoff-notes.txt", name: "renamed" }],
      });
      const message = (stored.body as { message: { attachmentsJson: { name: string; size: number }[] } }).message;
      assert.deepEqual(
        message.attachmentsJson.map((a) => a.name),
        ["kickoff-notes.txt"],
        "stored facts, not the claimed ones",
      );
    }));
});
