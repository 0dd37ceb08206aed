import type { IncomingMessage, ServerResponse } from "node:http";
import { readJsonBody, readTextJsonBody } from "./http/body.ts";
import type { OriginPolicy } from "./http/origins.ts";
import { failure, jsonReply, noContent, writeReply, type Headers, type Reply } from "./http/reply.ts";
import { Router } from "./http/router.ts";
import { asObject } from "./routes/validate.ts";

// The longest a reader of the figures is kept waiting for the next one.
export const MAX_FIGURES_WAIT_MS = 30_000;

// A scroll's result carries every frame's times and phases: Chromium's scroll back through
// 10,000 messages on 16 cores posts more than an API body's megabyte in one figure.
export const MAX_FIGURE_BYTES = 16 * 1024 * 1024;

type BenchRoute = (request: IncomingMessage, url: URL) => Promise<Reply>;

export type BenchExchange = (request: IncomingMessage, response: ServerResponse, url: URL) => Promise<void>;

// The page benchmarks' exchange under "/__bench/", mounted only with --bench. The runner sets
// a run's plan (PUT /plan, which also forgets the last run's figures); the bench build of the
// web client, in a browser or in the desktop window, reads it (GET /plan) and posts its figures
// one JSON object at a time (POST /figures); the runner reads them back from an index on
// (GET /figures?from=N&waitMs=M, which waits up to M ms while there is none at N yet). The page
// only makes simple requests (a GET, and figures posted as plain text), so no preflight.
export function createBenchExchange(origins: OriginPolicy): BenchExchange {
  let plan: unknown = undefined;
  let figures: unknown[] = [];
  const waiters = new Set<() => void>();
  // Each waiter takes itself out of the set.
  const wake = () => {
    for (const waiter of waiters) waiter();
  };
  const arrival = (waitMs: number) =>
    new Promise<void>((resolve) => {
      const done = () => {
        clearTimeout(timer);
        waiters.delete(done);
        resolve();
      };
      // A wait left when the server closes keeps no process alive.
      const timer = setTimeout(done, waitMs).unref();
      waiters.add(done);
    });

  const routes = new Router<BenchRoute>()
    .add("PUT", "/plan", async (request) => {
      const body = await readJsonBody(request);
      if (!body.ok) return body.error;
      if (asObject(body.value) === undefined) return failure(400, "validation");
      plan = body.value;
      figures = [];
      return noContent();
    })
    .add("GET", "/plan", () => Promise.resolve(plan === undefined ? failure(404, "no_plan") : jsonReply(200, { plan })))
    .add("POST", "/figures", async (request) => {
      const body = await readTextJsonBody(request, MAX_FIGURE_BYTES);
      if (!body.ok) return body.error;
      if (asObject(body.value) === undefined) return failure(400, "validation");
      figures.push(body.value);
      wake();
      return noContent();
    })
    .add("GET", "/figures", async (_request, url) => {
      const from = Number(url.searchParams.get("from") ?? "0");
      const waitMs = Number(url.searchParams.get("waitMs") ?? "0");
      if (!Number.isInteger(from) || from < 0 || !Number.isInteger(waitMs) || waitMs < 0) {
        return failure(400, "validation");
      }
      if (figures.length <= from && waitMs > 0) await arrival(Math.min(waitMs, MAX_FIGURES_WAIT_MS));
      return jsonReply(200, { figures: figures.slice(from), next: Math.max(from, figures.length) });
    });

  return async (request, response, url) => {
    const origin = request.headers.origin;
    if (origin !== undefined && !origins.isAllowedOrigin(origin)) {
      writeReply(response, failure(403, "forbidden_origin"));
      return;
    }
    const cors: Headers = origin === undefined ? {} : { "access-control-allow-origin": origin, vary: "Origin" };
    const match = routes.match(request.method ?? "GET", url.pathname.slice("/__bench".length));
    if (match.kind !== "found") {
      writeReply(response, failure(match.kind === "not_found" ? 404 : 405, match.kind), cors);
      return;
    }
    writeReply(response, await match.route(request, url), cors);
  };
}
