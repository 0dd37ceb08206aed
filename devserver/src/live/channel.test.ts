import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { RunningServer } from "../server.ts";
import {
  bearer,
  call,
  eventsUrl,
  jsonInit,
  signInWithCookie,
  signInWithToken,
  sub,
  TestSocket,
  text,
  texts,
  ticketFor,
  upgradeRefusal,
  varint,
  withServer,
  type DecodedFrame,
} from "../testing/harness.ts";

async function connect(server: RunningServer, token: string, extraQuery = ""): Promise<TestSocket> {
  return TestSocket.open(eventsUrl(server, `?ticket=${encodeURIComponent(await ticketFor(server, token))}${extraQuery}`));
}

async function post(server: RunningServer, token: string, conversationId: string, bodyMd: string) {
  const reply = await call(server, `/api/conversations/${conversationId}/messages`, jsonInit("POST", { bodyMd }, bearer(token)));
  assert.equal(reply.status, 201);
  return (reply.body as { message: { id: string; seq: number; ts: string } }).message;
}

function helloCursor(hello: DecodedFrame): string {
  assert.equal(hello.bodyNo, 10);
  return text(sub(hello.body, 4), 4) ?? "";
}

describe("live channel", () => {
  it("greets with a hello and delivers a new message as a binary frame", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const socket = await connect(server, token);
      const hello = await socket.nextDecoded();
      assert.equal(text(hello.body, 1), "m_ada");
      assert.equal(text(hello.body, 2), "u_ada");
      assert.deepEqual(texts(hello.body, 3).sort(), ["c_design", "c_dm_ada_ben", "c_general", "c_launch", "c_release"]);
      const rt = sub(hello.body, 4);
      assert.deepEqual([varint(rt, 1), varint(rt, 2), text(rt, 3)], [1, 1, "ws_demo"]);

      const sent = await post(server, token, "c_general", "ship it @ben");
      const frame = await socket.nextDecoded();
      assert.equal(frame.bodyNo, 20);
      assert.match(frame.cursor ?? "", /^[0-9]+-1$/);
      assert.equal(text(frame.body, 1), "c_general");
      const message = sub(frame.body, 2);
      assert.equal(text(message, 1), sent.id);
      assert.equal(text(message, 3), "m_ada");
      assert.equal(text(message, 5), "ship it @ben");
      assert.deepEqual(texts(message, 7), ["m_ben"]);
      assert.equal(varint(message, 8), Date.parse(sent.ts));
      assert.equal(varint(message, 11), sent.seq);
      socket.close();
    }));

  it("sends JSON text frames with the cursor in _c when asked for format=json", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const socket = await connect(server, token, "&format=json");
      const hello = JSON.parse(String(await socket.next())) as { type: string };
      assert.equal(hello.type, "hello");
      await post(server, token, "c_general", "plain text");
      const event = JSON.parse(String(await socket.next())) as { type: string; message: { bodyMd: string }; _c: unknown };
      assert.equal(event.type, "message.new");
      assert.equal(event.message.bodyMd, "plain text");
      assert.equal(typeof event._c, "string");
      socket.close();
    }));

  it("takes each ticket once", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const ticket = await ticketFor(server, token);
      const first = await TestSocket.open(eventsUrl(server, `?ticket=${ticket}`));
      assert.equal(await upgradeRefusal(eventsUrl(server, `?ticket=${ticket}`)), 401);
      assert.equal(await upgradeRefusal(eventsUrl(server, "?ticket=made-up")), 401);
      first.close();
    }));

  it("on resume replays exactly the missed events this member may see, then resume.ok", () =>
    withServer({}, async (server) => {
      const ben = await signInWithToken(server, "ben@example.com");
      const chen = await signInWithToken(server, "chen@example.com");
      const first = await connect(server, ben);
      await first.nextDecoded();
      await post(server, chen, "c_general", "seen live");
      const seen = await first.nextDecoded();
      first.close();
      await first.closed;

      const missed = await post(server, chen, "c_general", "missed one");
      await post(server, chen, "c_release", "ben is not in this channel");
      const alsoMissed = await post(server, ben, "c_dm_ada_ben", "missed two");
      await call(server, "/api/conversations/c_general/read", { method: "POST", headers: bearer(chen) });

      const resumed = await connect(server, ben, `&cursor=${encodeURIComponent(seen.cursor ?? "")}`);
      const hello = await resumed.nextDecoded();
      const replayed = [await resumed.nextDecoded(), await resumed.nextDecoded()];
      assert.deepEqual(
        replayed.map((frame) => text(sub(frame.body, 2), 1)),
        [missed.id, alsoMissed.id],
      );
      const ok = await resumed.nextDecoded();
      assert.equal(ok.bodyNo, 11);
      assert.equal(varint(ok.body, 1), 2);
      assert.equal(text(ok.body, 2), helloCursor(hello), "resume.ok names the newest cursor");
      resumed.close();
    }));

  it("asks a client with a cursor from another log to resync", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const socket = await connect(server, token, "&cursor=1-5");
      const hello = await socket.nextDecoded();
      const resync = await socket.nextDecoded();
      assert.equal(resync.bodyNo, 12);
      assert.equal(text(resync.body, 1), "unknown_cursor");
      assert.equal(text(resync.body, 2), helloCursor(hello));
      socket.close();
    }));

  it("keeps a conversation's events from members outside it", () =>
    withServer({}, async (server) => {
      const ben = await signInWithToken(server, "ben@example.com");
      const chen = await signInWithToken(server, "chen@example.com");
      const socket = await connect(server, ben);
      await socket.nextDecoded();
      socket.socket.send(JSON.stringify({ type: "subscribe", conversationId: "c_release" }));
      await post(server, chen, "c_release", "private to release");
      await post(server, chen, "c_general", "for everyone");
      const next = await socket.nextDecoded();
      assert.equal(text(sub(next.body, 2), 5), "for everyone");
      socket.close();
    }));

  it("closes with 4401 when the session ends, and refuses a dead cookie the same way", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const socket = await connect(server, token);
      await socket.nextDecoded();
      await call(server, "/api/auth/logout", { method: "POST", headers: bearer(token) });
      assert.equal((await socket.closed).code, 4401);

      const cookie = await signInWithCookie(server);
      await call(server, "/api/auth/logout", { method: "POST", headers: { cookie } });
      const stale = await TestSocket.open(eventsUrl(server, ""), { cookie });
      assert.equal((await stale.closed).code, 4401);
    }));

  it("admits the app origin and its own, and refuses any other origin", () =>
    withServer({}, async (server) => {
      const cookie = await signInWithCookie(server);
      for (const origin of ["tallowin-app://localhost", server.origin, server.origin.replace("127.0.0.1", "localhost")]) {
        const socket = await TestSocket.open(eventsUrl(server, ""), { cookie, origin });
        assert.equal((await socket.nextDecoded()).bodyNo, 10, origin);
        socket.close();
      }
      for (const origin of ["https://evil.example", "http://127.0.0.1:1", "null"]) {
        assert.equal(await upgradeRefusal(eventsUrl(server, ""), { cookie, origin }), 403, origin);
      }
    }));
});
