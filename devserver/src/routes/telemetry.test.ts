import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { call, withServer } from "../testing/harness.ts";

const APP = "tallowin-app://localhost";

describe("telemetry", () => {
  it("takes a crash report sent as plain JSON text without credentials and logs its body", () =>
    withServer({ testControls: true }, async (server) => {
      const report = { errorType: "error", name: "NativePanic", message: "boom", stack: "", shell: true };
      const reply = await call(server, "/api/telemetry/crash", {
        method: "POST",
        headers: { origin: APP, "content-type": "text/plain" },
        body: JSON.stringify(report),
      });
      assert.equal(reply.status, 204);
      const log = await call(server, "/__test/requests");
      const entry = (log.body as { requests: { path: string; credential: string; body?: unknown }[] }).requests.find(
        (request) => request.path === "/api/telemetry/crash",
      );
      assert.deepEqual([entry?.credential, entry?.body], ["none", report]);
    }));

  it("refuses a body that is not a JSON object, or of another media type", () =>
    withServer({}, async (server) => {
      const cases = [
        { type: "text/plain", body: "not json", status: 400 },
        { type: "text/plain", body: "[1, 2]", status: 400 },
        { type: "application/x-www-form-urlencoded", body: "a=1", status: 415 },
      ];
      for (const { type, body, status } of cases) {
        const reply = await call(server, "/api/telemetry/feature", {
          method: "POST",
          headers: { "content-type": type },
          body,
        });
        assert.equal(reply.status, status, `${type} ${body}`);
      }
    }));
});
