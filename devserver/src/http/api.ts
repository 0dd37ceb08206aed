import type { IncomingMessage, ServerResponse } from "node:http";
import { setTimeout as sleep } from "node:timers/promises";
import type { ApiRouter, RequestContext, Services } from "../routes/context.ts";
import { resolveViewer } from "../viewer.ts";
import { readJsonBody, readTextJsonBody, readUploadedFile } from "./body.ts";
import { presentedCredential, sessionFor } from "./credentials.ts";
import type { FaultRules, FaultRule } from "./faults.ts";
import type { OriginPolicy } from "./origins.ts";
import { failure, noContent, writeReply, type Headers, type Reply } from "./reply.ts";
import { redact, redactedPath, redactedQuery, type RequestLog } from "./requestLog.ts";

const SAFE_METHODS = new Set(["GET", "HEAD"]);
const CORS_METHODS = "GET, HEAD, POST, PUT, PATCH, DELETE";
const CORS_HEADERS = "authorization, content-type, accept";

export interface ApiDeps {
  services: Services;
  router: ApiRouter;
  origins: OriginPolicy;
  requestLog: RequestLog;
  faults: FaultRules;
}

// Everything under "/api": CORS for the allowed origins, injected faults, the session check
// each route asks for, and one log line per request.
export async function handleApi(request: IncomingMessage, response: ServerResponse, url: URL, deps: ApiDeps) {
  const method = request.method ?? "GET";
  const origin = request.headers.origin;
  const originAllowed = origin !== undefined && deps.origins.isAllowedOrigin(origin);
  const cors: Headers = originAllowed
    ? { "access-control-allow-origin": origin, "access-control-allow-credentials": "true", vary: "Origin" }
    : { vary: "Origin" };
  let credential = presentedCredential(request, url, false);
  let body: unknown;
  const finish = (reply: Reply, injected = false) => {
    writeReply(response, reply, cors);
    deps.requestLog.record({
      at: new Date(deps.services.clock()).toISOString(),
      method,
      path: redactedPath(url.pathname),
      query: redactedQuery(url.searchParams),
      status: reply.status,
      credential: credential.kind,
      ...(body === undefined ? {} : { body: redact(body) }),
      ...(injected ? { injected: true as const } : {}),
    });
  };

  if (method === "OPTIONS") {
    if (!originAllowed) {
      finish(failure(403, "forbidden_origin"));
      return;
    }
    finish(
      noContent({
        "access-control-allow-methods": CORS_METHODS,
        "access-control-allow-headers": CORS_HEADERS,
        "access-control-max-age": "600",
      }),
    );
    return;
  }
  if (origin !== undefined && !originAllowed && !SAFE_METHODS.has(method)) {
    finish(failure(403, "forbidden_origin"));
    return;
  }

  const fault = deps.faults.take(method, url.pathname);
  if (fault?.delayMs) await sleep(fault.delayMs);
  if (fault?.status !== undefined) {
    finish(faultReply(fault), true);
    return;
  }

  const match = deps.router.match(method, url.pathname.slice("/api".length));
  if (match.kind === "not_found") {
    finish(failure(404, "not_found"));
    return;
  }
  if (match.kind === "method_not_allowed") {
    finish({ ...failure(405, "method_not_allowed"), headers: { allow: match.allow.join(", ") } });
    return;
  }

  let jsonBody: ReturnType<RequestContext["json"]> | undefined;
  const context: RequestContext = {
    request,
    url,
    params: match.params,
    services: deps.services,
    json: () => {
      jsonBody ??= readJsonBody(request).then((result) => {
        if (result.ok) body = result.value;
        return result;
      });
      return jsonBody;
    },
    textJson: () => {
      jsonBody ??= readTextJsonBody(request).then((result) => {
        if (result.ok) body = result.value;
        return result;
      });
      return jsonBody;
    },
    upload: () => readUploadedFile(request, deps.services.uploadLimitBytes),
  };
  const { route } = match;
  if (route.access === "public") {
    finish(await route.handle(context));
    return;
  }

  if (route.access === "file") credential = presentedCredential(request, url, true);
  const session = sessionFor(deps.services.auth, credential);
  if (!session.ok) {
    finish(failure(401, session.error));
    return;
  }
  if (route.access === "account") {
    const user = deps.services.store.users.get(session.value.userId);
    if (!user) {
      finish(failure(401, "invalid_token"));
      return;
    }
    finish(await route.handle(context, { session: session.value, user }));
    return;
  }
  const viewer = resolveViewer(deps.services.store, session.value);
  if (!viewer) {
    finish(failure(403, "no_workspace"));
    return;
  }
  finish(await route.handle(context, viewer));
}

function faultReply(fault: FaultRule): Reply {
  const status = fault.status ?? 500;
  if (fault.raw !== undefined) return { status, raw: fault.raw };
  if (fault.error !== undefined && status !== 204) return failure(status, fault.error);
  return { status };
}
