import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

interface Match {
  id: string;
  conversation: { id: string; kind: string; name: string; otherMemberId: string | null };
  author: { name: string; handle: string } | null;
}

async function search(server: RunningServer, token: string, query: string) {
  return call(server, `/api/search?${query}`, { headers: bearer(token) });
}

const ids = (body: unknown) => (body as { matches: Match[] }).matches.map((match) => match.id);

describe("workspace switch", () => {
  it("moves the person to another of their workspaces and refuses one they are not in", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      const me = async () =>
        (await call(server, "/api/me", { headers: bearer(ada) })).body as {
          workspaceId: string;
          workspaces: { id: string }[];
        };
      assert.deepEqual(
        (await me()).workspaces.map((w) => w.id),
        ["ws_demo", "ws_lab"],
      );

      const switched = await call(server, "/api/workspaces/ws_lab/switch", jsonInit("POST", {}, bearer(ada)));
      assert.equal(switched.status, 204);
      assert.equal((await me()).workspaceId, "ws_lab");
      const channels = (await call(server, "/api/conversations", { headers: bearer(ada) })).body as {
        conversations: { id: string }[];
      };
      assert.deepEqual(
        channels.conversations.map((c) => c.id),
        ["c_lab_notes"],
      );

      const chen = await signInWithToken(server, "chen@example.com");
      const refused = await call(server, "/api/workspaces/ws_lab/switch", jsonInit("POST", {}, bearer(chen)));
      assert.deepEqual([refused.status, refused.body], [404, { error: "not_found" }]);
    }));
});

describe("message search", () => {
  it("finds text in the viewer's own conversations of the current workspace only, ignoring case", () =>
    withServer({}, async (server) => {
      const ben = await signInWithToken(server, "ben@example.com");
      // "release" appears in #general (Ben's, twice) and in #release (not Ben's).
      const found = await search(server, ben, "q=RELEASE&limit=12");
      assert.equal(found.status, 200);
      assert.deepEqual(ids(found.body), ["msg_general_5", "msg_general_4"]);
      const match = (found.body as { matches: Match[] }).matches[0];
      assert.deepEqual(match?.conversation, { id: "c_general", kind: "channel", name: "general", otherMemberId: null });
      assert.deepEqual(match.author, { name: "Quill", handle: "quill" });

      const direct = (await search(server, ben, "q=onboarding%20copy")).body as { matches: Match[] };
      assert.deepEqual(direct.matches[0]?.conversation, {
        id: "c_dm_ada_ben",
        kind: "dm",
        name: "Ada Lovelace",
        otherMemberId: "m_ada",
      });
      assert.deepEqual(ids((await search(server, ben, "q=%EC%8B%A4%ED%97%98")).body), []);
    }));

  it("answers newest first within the limit, nothing for one character, and rejects bad limits", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server);
      assert.deepEqual(ids((await search(server, ada, "q=the&limit=2")).body), ["msg_dm_1", "msg_release_2"]);
      assert.deepEqual(ids((await search(server, ada, "q=%20a%20")).body), []);
      for (const limit of ["0", "51", "two"]) {
        assert.equal((await search(server, ada, `q=the&limit=${limit}`)).status, 400);
      }
      await call(server, "/api/workspaces/ws_lab/switch", jsonInit("POST", {}, bearer(ada)));
      assert.deepEqual(ids((await search(server, ada, "q=%EC%8B%A4%ED%97%98")).body), ["msg_lab_1"]);
    }));
});

describe("mention notifications", () => {
  interface Listed {
    notifications: { id: string; kind: string; title: string; link: string; conversationId: string; readAt: string | null }[];
  }
  const listed = async (server: RunningServer, token: string) =>
    ((await call(server, "/api/notifications?limit=30", { headers: bearer(token) })).body as Listed).notifications;

  it("tell each mentioned person who can read the conversation, with a link to it, until read", () =>
    withServer({}, async (server) => {
      const [ada, ben, chen] = await Promise.all([
        signInWithToken(server),
        signInWithToken(server, "ben@example.com"),
        signInWithToken(server, "chen@example.com"),
      ]);
      const before = (await listed(server, chen)).length;
      // Chen is not in #design: a mention there reaches only Ada; the agent and Ben himself get nothing.
      const posted = await call(
        server,
        "/api/conversations/c_design/messages",
        jsonInit("POST", { bodyMd: "@ada @chen @scout @ben look at the badge" }, bearer(ben)),
      );
      assert.equal(posted.status, 201);
      const [newest] = await listed(server, ada);
      assert.deepEqual(newest && { kind: newest.kind, title: newest.title, link: newest.link, readAt: newest.readAt }, {
        kind: "mention",
        title: "Ben Okafor mentioned you",
        link: "/c/c_design",
        readAt: null,
      });
      assert.equal((await listed(server, chen)).length, before);
      assert.equal((await listed(server, ben)).length, 0);

      await call(server, "/api/notifications/read-by-conversation", jsonInit("POST", { conversationId: "c_design" }, bearer(ada)));
      assert.notEqual((await listed(server, ada)).find((n) => n.id === newest?.id)?.readAt, null);
    }));

  it("link a mention in a direct conversation to the author's page", () =>
    withServer({}, async (server) => {
      const [ada, ben] = await Promise.all([signInWithToken(server), signInWithToken(server, "ben@example.com")]);
      await call(server, "/api/conversations/c_dm_ada_ben/messages", jsonInit("POST", { bodyMd: "hey @ada" }, bearer(ben)));
      assert.equal((await listed(server, ada))[0]?.link, "/d/m_ben");
    }));
});
