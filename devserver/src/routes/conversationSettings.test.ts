import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";
import { nextOfType, openJsonEvents } from "../testing/liveEvents.ts";

interface Listed {
  id: string;
  kind: string;
  name: string;
  muted: boolean;
  archived: boolean;
  memberIds: string[];
}

const send = (server: RunningServer, token: string, method: string, path: string, body?: unknown) =>
  call(server, `/api${path}`, body === undefined ? { method, headers: bearer(token) } : jsonInit(method, body, bearer(token)));

async function listed(server: RunningServer, token: string, id: string): Promise<Listed | undefined> {
  const reply = await send(server, token, "GET", "/conversations");
  return (reply.body as { conversations: Listed[] }).conversations.find((c) => c.id === id);
}

describe("conversation settings", () => {
  it("open one direct conversation per set of members, the note to self included, live for both", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const chen = await signInWithToken(server, "chen@example.com");
      const chenEvents = await openJsonEvents(server, chen);
      const created = await send(server, ada, "POST", "/conversations", { kind: "dm", memberIds: ["m_chen"] });
      const dm = created.body as Listed;
      assert.deepEqual([created.status, dm.kind, dm.name, dm.memberIds], [201, "dm", "Chen Wei", ["m_ada", "m_chen"]]);
      const again = await send(server, ada, "POST", "/conversations", { kind: "dm", memberIds: ["m_chen", "m_chen"] });
      assert.deepEqual([again.status, (again.body as Listed).id], [200, dm.id]);
      const existing = await send(server, ada, "POST", "/conversations", { kind: "dm", memberIds: ["m_ben"] });
      assert.equal((existing.body as Listed).id, "c_dm_ada_ben");

      await send(server, ada, "POST", `/conversations/${dm.id}/messages`, { bodyMd: "hello Chen" });
      const arrived = await nextOfType(chenEvents, "message.new");
      assert.equal(arrived["conversationId"], dm.id, "Chen's open socket follows the new conversation");

      const self = await send(server, ada, "POST", "/conversations", { kind: "dm", memberIds: [] });
      assert.deepEqual((self.body as Listed).memberIds, ["m_ada"]);
      const ownId = await send(server, ada, "POST", "/conversations", { kind: "dm", memberIds: ["m_ada"] });
      assert.equal((ownId.body as Listed).id, (self.body as Listed).id);
      for (const body of [{ kind: "dm", memberIds: ["m_nobody"] }, { kind: "dm" }, { kind: "group", memberIds: [] }]) {
        assert.equal((await send(server, ada, "POST", "/conversations", body)).status, 400, JSON.stringify(body));
      }
      chenEvents.close();
    }));

  it("create and rename channels: the creator is admin, names are trimmed and unique, topics may be emptied", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const ben = await signInWithToken(server, "ben@example.com");
      const created = await send(server, ben, "POST", "/conversations", { kind: "channel", name: "  team-chat-  " });
      const channel = created.body as Listed;
      assert.deepEqual([created.status, channel.name, channel.memberIds], [201, "team-chat-", ["m_ben"]]);
      const taken = await send(server, ada, "POST", "/conversations", { kind: "channel", name: "general" });
      assert.deepEqual([taken.status, taken.body], [409, { error: "name_taken" }]);

      const renamed = await send(server, ben, "PATCH", `/conversations/${channel.id}`, { name: "planning", topic: "Q3" });
      assert.deepEqual((renamed.body as { conversation: { name: string; topic: string } }).conversation, {
        id: channel.id,
        kind: "channel",
        name: "planning",
        topic: "Q3",
        archived: false,
      });
      const emptied = await send(server, ben, "PATCH", `/conversations/${channel.id}`, { name: "planning", topic: "" });
      assert.equal((emptied.body as { conversation: { topic: string } }).conversation.topic, "");
      const cases: [string, string, unknown, number][] = [
        ["blank name", ben, { name: "   " }, 400],
        ["name of 81", ben, { name: "x".repeat(81) }, 400],
        ["taken name", ben, { name: "design" }, 409],
      ];
      for (const [label, token, body, status] of cases) {
        assert.equal((await send(server, token, "PATCH", `/conversations/${channel.id}`, body)).status, status, label);
      }
      const notAdmin = await send(server, ben, "PATCH", "/conversations/c_general", { name: "mine" });
      assert.deepEqual([notAdmin.status, notAdmin.body], [403, { error: "forbidden" }]);
      const workspaceAdmin = await send(server, ada, "PATCH", `/conversations/${channel.id}`, { topic: "set by Ada" });
      assert.equal(workspaceAdmin.status, 404, "Ada is not in Ben's new channel");
    }));

  it("mute for one member, archive and unarchive for channel admins", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const ben = await signInWithToken(server, "ben@example.com");
      assert.equal((await send(server, ben, "POST", "/conversations/c_general/mute", { muted: true })).status, 200);
      assert.equal((await listed(server, ben, "c_general"))?.muted, true);
      assert.equal((await listed(server, ada, "c_general"))?.muted, false);
      assert.equal((await send(server, ben, "POST", "/conversations/c_general/mute", { muted: "yes" })).status, 400);

      assert.deepEqual((await send(server, ben, "POST", "/conversations/c_general/archive", {})).body, {
        error: "forbidden",
      });
      assert.equal((await send(server, ada, "POST", "/conversations/c_general/archive", {})).status, 200);
      assert.equal((await listed(server, ben, "c_general"))?.archived, true);
      const post = await send(server, ben, "POST", "/conversations/c_general/messages", { bodyMd: "still here?" });
      assert.deepEqual([post.status, post.body], [403, { error: "conversation_archived" }]);
      assert.equal((await send(server, ada, "POST", "/conversations/c_general/unarchive", {})).status, 200);
      assert.equal((await listed(server, ben, "c_general"))?.archived, false);
      assert.deepEqual((await send(server, ada, "POST", "/conversations/c_dm_ada_ben/archive", {})).body, {
        error: "not_a_channel",
      });
    }));

  it("delete a channel for everyone, telling its members", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const ben = await signInWithToken(server, "ben@example.com");
      const benEvents = await openJsonEvents(server, ben);
      assert.equal((await send(server, ben, "DELETE", "/conversations/c_design")).status, 403);
      assert.equal((await send(server, ada, "DELETE", "/conversations/c_design")).status, 204);
      const revoked = await nextOfType(benEvents, "membership.revoked");
      assert.deepEqual([revoked["scope"], revoked["conversationId"]], ["conversation", "c_design"]);
      assert.equal(await listed(server, ben, "c_design"), undefined);
      assert.equal((await send(server, ada, "GET", "/conversations/c_design/messages")).status, 404);
      assert.equal((await send(server, ada, "POST", "/messages/msg_design_1/pin", {})).status, 404);
      benEvents.close();
    }));

  it("add workspace members to a channel; remove one as its admin, or oneself", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const ben = await signInWithToken(server, "ben@example.com");
      const benEvents = await openJsonEvents(server, ben);
      const added = await send(server, ben, "POST", "/conversations/c_design/members", { memberIds: ["m_quill", "m_ben"] });
      assert.deepEqual(added.body, { memberIds: ["m_ada", "m_ben", "m_scout", "m_quill"] });
      assert.equal((await send(server, ben, "POST", "/conversations/c_design/members", { memberIds: ["m_elsewhere"] })).status, 400);
      assert.deepEqual((await send(server, ben, "DELETE", "/conversations/c_design/members/m_quill")).body, {
        error: "forbidden",
      });
      assert.equal((await send(server, ada, "DELETE", "/conversations/c_design/members/m_quill")).status, 204);
      assert.equal((await send(server, ada, "DELETE", "/conversations/c_design/members/m_quill")).status, 404);
      assert.equal((await send(server, ben, "DELETE", "/conversations/c_design/members/m_ben")).status, 204);
      const revoked = await nextOfType(benEvents, "membership.revoked");
      assert.equal(revoked["conversationId"], "c_design");
      assert.equal(await listed(server, ben, "c_design"), undefined);
      assert.equal((await send(server, ada, "POST", "/conversations/c_dm_ada_ben/members", { memberIds: ["m_chen"] })).status, 400);
      benEvents.close();
    }));

  it("send a typing signal to the conversation's other members", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const ben = await signInWithToken(server, "ben@example.com");
      const benEvents = await openJsonEvents(server, ben);
      assert.equal((await send(server, ada, "POST", "/conversations/c_dm_ada_ben/typing", {})).status, 204);
      const typing = await nextOfType(benEvents, "typing");
      assert.deepEqual([typing["conversationId"], typing["memberId"]], ["c_dm_ada_ben", "m_ada"]);
      assert.equal((await send(server, ben, "POST", "/conversations/c_release/typing", {})).status, 404);
      benEvents.close();
    }));
});
