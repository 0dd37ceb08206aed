import { failure, noContent } from "../http/reply.ts";
import type { TelemetryKind } from "../telemetryLog.ts";
import { publicRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject } from "./validate.ts";

export function addTelemetryRoutes(router: ApiRouter): void {
  router
    .add(
      "POST",
      "/telemetry/crash",
      publicRoute((context) => record(context, "crash")),
    )
    .add(
      "POST",
      "/telemetry/feature",
      publicRoute((context) => record(context, "feature")),
    );
}

// The client sends a JSON object as text ("text/plain", as a beacon does), without credentials.
// It is kept for the test controls to read back.
async function record(context: RequestContext, kind: TelemetryKind) {
  const body = await context.textJson();
  if (!body.ok) return body.error;
  if (!asObject(body.value)) return failure(400, "validation");
  const { telemetry, clock } = context.services;
  telemetry.record({ kind, at: new Date(clock()).toISOString(), body: body.value });
  return noContent();
}
