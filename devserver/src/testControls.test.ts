import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { DEMO_PASSWORD } from "./seed.ts";
import { bearer, call, eventsUrl, jsonInit, signInWithToken, TestSocket, text, ticketFor, withServer } from "./testing/harness.ts";

describe("test controls", () => {
  it("do not exist without --test-controls", () =>
    withServer({}, async (server) => {
      for (const [method, path] of [
        ["GET", "/__test/requests"],
        ["POST", "/__test/drop-sockets"],
        ["POST", "/__test/events"],
      ] as const) {
        assert.equal((await call(server, path, { method })).status, 404, path);
      }
    }));

  it("inject a live event that arrives with its cursor", () =>
    withServer({ testControls: true }, async (server) => {
      const token = await signInWithToken(server);
      const socket = await TestSocket.open(eventsUrl(server, `?ticket=${await ticketFor(server, token)}`));
      await socket.nextDecoded();
      const injected = await call(
        server,
        "/__test/events",
        jsonInit("POST", { event: { type: "task.new", task: { id: "task_x", title: "From a test" } } }),
      );
      const frame = await socket.nextDecoded();
      assert.equal(frame.bodyNo, 99);
      assert.equal(frame.cursor, (injected.body as { cursor: string }).cursor);
      assert.deepEqual(JSON.parse(text(frame.body, 2) ?? ""), {
        type: "task.new",
        task: { id: "task_x", title: "From a test" },
      });
      socket.close();
    }));

  it("close a session's sockets with 4401 and end the session", () =>
    withServer({ testControls: true }, async (server) => {
      const token = await signInWithToken(server);
      const socket = await TestSocket.open(eventsUrl(server, `?ticket=${await ticketFor(server, token)}`));
      const reply = await call(server, "/__test/close-session", jsonInit("POST", { email: "ada@example.com" }));
      assert.deepEqual(reply.body, { endedSessions: 1 });
      assert.equal((await socket.closed).code, 4401);
      assert.equal((await call(server, "/api/me", { headers: bearer(token) })).status, 401);
    }));

  it("list the open sockets with the conversations each receives", () =>
    withServer({ testControls: true }, async (server) => {
      assert.deepEqual((await call(server, "/__test/sockets")).body, { sockets: [] });
      const token = await signInWithToken(server);
      const socket = await TestSocket.open(eventsUrl(server, `?ticket=${await ticketFor(server, token)}`));
      await socket.nextDecoded();
      const listed = (await call(server, "/__test/sockets")).body as { sockets: { memberId: string; subscribed: string[] }[] };
      assert.deepEqual(
        listed.sockets.map(({ memberId, subscribed }) => [memberId, subscribed.includes("c_general")]),
        [["m_ada", true]],
      );
      socket.close();
    }));

  it("drop every socket without a closing handshake", () =>
    withServer({ testControls: true }, async (server) => {
      const token = await signInWithToken(server);
      const socket = await TestSocket.open(eventsUrl(server, `?ticket=${await ticketFor(server, token)}`));
      assert.deepEqual((await call(server, "/__test/drop-sockets", { method: "POST" })).body, { dropped: 1 });
      assert.equal((await socket.closed).code, 1006);
    }));

  it("go silent: no frames and no pongs until switched back, with what happened kept for replay", () =>
    withServer({ testControls: true, pingIntervalMs: 50 }, async (server) => {
      const token = await signInWithToken(server);
      const socket = await TestSocket.open(eventsUrl(server, `?ticket=${await ticketFor(server, token)}`));
      await socket.nextDecoded();
      assert.equal((await socket.nextDecoded()).bodyNo, 13, "pings arrive while talking");
      await call(server, "/__test/silence", jsonInit("POST", { silent: true }));
      const pongs: Buffer[] = [];
      socket.socket.on("pong", (data: Buffer) => pongs.push(data));
      socket.socket.ping("are you there");
      await call(server, "/api/conversations/c_general/messages", jsonInit("POST", { bodyMd: "while silent" }, bearer(token)));
      const framesBefore = socket.frames.length;
      await new Promise((resolve) => setTimeout(resolve, 250));
      assert.equal(socket.frames.length, framesBefore, "nothing is sent while silent");
      assert.equal(pongs.length, 0, "pings go unanswered while silent");
      await call(server, "/__test/silence", jsonInit("POST", { silent: false }));
      const answered = new Promise((resolve) => socket.socket.once("pong", resolve));
      socket.socket.ping("and now?");
      await answered;
      socket.close();
    }));

  it("make an endpoint fail with a code, or answer late, a given number of times", () =>
    withServer({ testControls: true }, async (server) => {
      const token = await signInWithToken(server);
      await call(
        server,
        "/__test/faults",
        jsonInit("POST", { path: "/api/auth/ws-ticket", status: 401, error: "unauthenticated", times: 1 }),
      );
      const failed = await call(server, "/api/auth/ws-ticket", { method: "POST", headers: bearer(token) });
      assert.deepEqual([failed.status, failed.body], [401, { error: "unauthenticated" }]);
      assert.equal((await call(server, "/api/auth/ws-ticket", { method: "POST", headers: bearer(token) })).status, 200);

      await call(server, "/__test/faults", jsonInit("POST", { path: "/api/me", status: 502 }));
      const bare = await call(server, "/api/me", { headers: bearer(token) });
      assert.deepEqual([bare.status, bare.body], [502, undefined]);
      await call(server, "/__test/faults", { method: "DELETE" });

      await call(server, "/__test/faults", jsonInit("POST", { path: "/api/me", delayMs: 200 }));
      const started = Date.now();
      assert.equal((await call(server, "/api/me", { headers: bearer(token) })).status, 200);
      assert.ok(Date.now() - started >= 190);
      const invalid = await call(server, "/__test/faults", jsonInit("POST", { path: "/api/me", status: 99 }));
      assert.equal(invalid.status, 400);
    }));

  it("serve a body of another type in a file's place, without the file route's headers", () =>
    withServer({ testControls: true }, async (server) => {
      const token = await signInWithToken(server);
      const path = "/api/files/file_launch_plan/launch-plan.pdf";
      const page = "<!doctype html><script>top.location = 'about:blank'</script>";
      await call(server, "/__test/faults", jsonInit("POST", { path, status: 200, contentType: "text/html", body: page }));
      const served = await call(server, path, { headers: bearer(token) });
      assert.deepEqual([served.status, served.headers.get("content-type"), served.body], [200, "text/html", page]);
      assert.equal(served.headers.get("content-security-policy"), null);
      assert.equal(served.headers.get("content-disposition"), null);

      for (const rule of [
        { path, status: 200, body: page },
        { path, status: 200, contentType: "text/html" },
        { path, contentType: "text/html", body: page },
        { path, status: 200, error: "x", contentType: "text/html", body: page },
      ]) {
        assert.equal((await call(server, "/__test/faults", jsonInit("POST", rule))).status, 400, JSON.stringify(rule));
      }
    }));

  it("report the request log with passwords and tokens redacted", () =>
    withServer({ testControls: true }, async (server) => {
      const token = await signInWithToken(server);
      await call(server, `/api/files/file_notes?ft=secret-value`);
      await call(server, "/api/me", { headers: bearer(token) });
      const log = (await call(server, "/__test/requests")).body as { requests: Record<string, unknown>[] };
      const serialized = JSON.stringify(log);
      assert.ok(!serialized.includes(DEMO_PASSWORD) && !serialized.includes(token) && !serialized.includes("secret-value"));
      const [loginEntry, fileEntry, meEntry] = log.requests;
      assert.deepEqual(loginEntry?.["body"], { email: "ada@example.com", password: "<redacted>", session: "token" });
      assert.deepEqual(
        [fileEntry?.["path"], fileEntry?.["status"], fileEntry?.["credential"]],
        ["/api/files/file_notes", 401, "file-token"],
      );
      assert.deepEqual([meEntry?.["method"], meEntry?.["status"], meEntry?.["credential"]], ["GET", 200, "bearer"]);
      await call(server, "/__test/requests", { method: "DELETE" });
      assert.deepEqual((await call(server, "/__test/requests")).body, { requests: [] });
    }));

  it("refuse callers from a foreign origin", () =>
    withServer({ testControls: true }, async (server) => {
      const reply = await call(server, "/__test/drop-sockets", {
        method: "POST",
        headers: { origin: "https://evil.example" },
      });
      assert.equal(reply.status, 403);
    }));
});
