import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { MAX_FIGURE_BYTES } from "./benchExchange.ts";
import { parseCommandLine } from "./cli.ts";
import { APP_ORIGIN } from "./http/origins.ts";
import { call, jsonInit, withServer } from "./testing/harness.ts";

const fromTheApp = { origin: APP_ORIGIN };

function postFigure(origin: string, figure: unknown): Promise<Response> {
  // As the page posts it: plain text, from the desktop window's origin.
  return fetch(`${origin}/__bench/figures`, {
    method: "POST",
    body: JSON.stringify(figure),
    headers: { ...fromTheApp, "content-type": "text/plain;charset=UTF-8" },
  });
}

describe("bench exchange", () => {
  it("exists only with --bench", async () => {
    const parsed = parseCommandLine(["--port", "0", "--bench"]);
    assert.ok(parsed.ok && parsed.value.bench);
    await withServer({ testControls: true }, async (server) => {
      for (const [method, path] of [
        ["GET", "/__bench/plan"],
        ["PUT", "/__bench/plan"],
        ["POST", "/__bench/figures"],
        ["GET", "/__bench/figures"],
      ] as const) {
        assert.equal((await call(server, path, { method })).status, 404, `${method} ${path}`);
      }
    });
  });

  it("hands the runner's plan to the page and the page's figures back, a new plan forgetting the last run's", () =>
    withServer({ bench: true }, async (server) => {
      assert.equal((await call(server, "/__bench/plan", { headers: fromTheApp })).status, 404, "no plan yet");
      assert.equal((await call(server, "/__bench/plan", jsonInit("PUT", { scenario: "board", runs: 2 }))).status, 204);

      const plan = await call(server, "/__bench/plan", { headers: fromTheApp });
      assert.deepEqual(plan.body, { plan: { scenario: "board", runs: 2 } });
      assert.equal(plan.headers.get("access-control-allow-origin"), APP_ORIGIN, "the page may read it");

      const posted = await postFigure(server.origin, { kind: "paint", ms: 212.5 });
      assert.equal(posted.status, 204);
      assert.equal(posted.headers.get("access-control-allow-origin"), APP_ORIGIN);
      await postFigure(server.origin, { kind: "done" });
      assert.deepEqual((await call(server, "/__bench/figures?from=0")).body, {
        figures: [{ kind: "paint", ms: 212.5 }, { kind: "done" }],
        next: 2,
      });
      assert.deepEqual((await call(server, "/__bench/figures?from=1")).body, { figures: [{ kind: "done" }], next: 2 });

      await call(server, "/__bench/plan", jsonInit("PUT", { scenario: "board", runs: 3 }));
      assert.deepEqual((await call(server, "/__bench/figures?from=0")).body, { figures: [], next: 0 });
    }));

  it("takes a scroll's result over an API body's megabyte, and refuses one over its own limit", () =>
    withServer({ bench: true }, async (server) => {
      await call(server, "/__bench/plan", jsonInit("PUT", { scenario: "message-list" }));
      const frames = Array.from({ length: 150_000 }, (_, index) => index + 0.5);
      assert.ok(JSON.stringify(frames).length > 1024 * 1024, "more than an API body's limit");
      assert.equal((await postFigure(server.origin, { kind: "result", frames })).status, 204);
      const read = await call(server, "/__bench/figures?from=0");
      assert.deepEqual(read.body, { figures: [{ kind: "result", frames }], next: 1 });

      const tooLarge = { kind: "result", text: "x".repeat(MAX_FIGURE_BYTES) };
      assert.equal((await postFigure(server.origin, tooLarge)).status, 413);
    }));

  it("keeps a reader waiting until the next figure arrives, and no longer than it asked", () =>
    withServer({ bench: true }, async (server) => {
      await call(server, "/__bench/plan", jsonInit("PUT", { scenario: "navigation" }));
      const started = Date.now();
      const waiting = call(server, "/__bench/figures?from=0&waitMs=20000");
      setTimeout(() => void postFigure(server.origin, { kind: "switch", ms: 40 }), 50);
      assert.deepEqual((await waiting).body, { figures: [{ kind: "switch", ms: 40 }], next: 1 });
      assert.ok(Date.now() - started < 15_000, "answered on arrival, well before its 20 s wait ran out");

      const empty = await call(server, "/__bench/figures?from=1&waitMs=50");
      assert.deepEqual(empty.body, { figures: [], next: 1 });
    }));

  const refusals: [string, string, RequestInit, number][] = [
    ["a page of another origin", "/__bench/plan", { headers: { origin: "http://evil.example" } }, 403],
    [
      "figures from another origin",
      "/__bench/figures",
      { method: "POST", body: "{}", headers: { origin: "http://evil.example", "content-type": "text/plain" } },
      403,
    ],
    ["a plan that is no object", "/__bench/plan", jsonInit("PUT", ["board"]), 400],
    ["a plan sent as plain text", "/__bench/plan", { method: "PUT", body: "{}", headers: { "content-type": "text/plain" } }, 415],
    ["a figure that is no object", "/__bench/figures", { method: "POST", body: "12", headers: { "content-type": "text/plain" } }, 400],
    ["a figure that is no JSON", "/__bench/figures", { method: "POST", body: "{", headers: { "content-type": "text/plain" } }, 400],
    ["a negative index", "/__bench/figures?from=-1", {}, 400],
    ["a wait that is no number", "/__bench/figures?from=0&waitMs=soon", {}, 400],
    ["an unknown path", "/__bench/results", {}, 404],
    ["a method the path has not", "/__bench/plan", { method: "DELETE" }, 405],
  ];
  it("refuses what is not the exchange's", () =>
    withServer({ bench: true }, async (server) => {
      for (const [what, path, init, status] of refusals) {
        assert.equal((await call(server, path, init)).status, status, what);
      }
    }));
});
