import type { IncomingMessage, ServerResponse } from "node:http";
import { readJsonBody } from "./http/body.ts";
import { parseFaultRule, type FaultRules } from "./http/faults.ts";
import type { OriginPolicy } from "./http/origins.ts";
import { failure, jsonReply, noContent, writeReply, type Reply } from "./http/reply.ts";
import type { RequestLog } from "./http/requestLog.ts";
import { Router } from "./http/router.ts";
import type { Audience, LiveEvent } from "./live/eventLog.ts";
import type { DecideOutcome } from "./deviceLogins.ts";
import { newId } from "./ids.ts";
import type { UserRecord } from "./records.ts";
import type { Services } from "./routes/context.ts";
import type { Store } from "./store.ts";
import { asObject } from "./routes/validate.ts";
import { DEMO_WORKSPACE_ID } from "./seed.ts";
import { LONG_CONVERSATION_ID, MAX_LONG_CONVERSATION, seedLongConversation } from "./seedLongConversation.ts";
import { setBotState } from "./botControls.ts";

export interface TestControlDeps {
  services: Services;
  origins: OriginPolicy;
  requestLog: RequestLog;
  faults: FaultRules;
}

type Control = (body: unknown, deps: TestControlDeps) => Reply;

function buildControls(): Router<Control> {
  return new Router<Control>()
    .add("POST", "/events", injectEvent)
    .add("POST", "/close-session", closeSession)
    .add("GET", "/sockets", (_body, { services }) => jsonReply(200, { sockets: services.live.openSockets() }))
    .add("POST", "/drop-sockets", (_body, { services }) => jsonReply(200, { dropped: services.live.dropAll() }))
    .add("POST", "/silence", setSilence)
    .add("POST", "/faults", (body, { faults }) => {
      const rule = parseFaultRule(body);
      if (!rule.ok) return jsonReply(400, { error: "validation", detail: rule.error });
      faults.add(rule.value);
      return noContent();
    })
    .add("DELETE", "/faults", (_body, { faults }) => {
      faults.clear();
      return noContent();
    })
    .add("POST", "/device", decideDeviceLogin)
    .add("POST", "/bots", (body, { services }) => setBotState(body, services.store))
    .add("GET", "/device", (_body, { services }) => jsonReply(200, { pending: services.deviceLogins.pendingCodes() }))
    .add("GET", "/telemetry", (_body, { services }) => jsonReply(200, { reports: services.telemetry.list() }))
    .add("DELETE", "/telemetry", (_body, { services }) => {
      services.telemetry.clear();
      return noContent();
    })
    .add("POST", "/agent-runs", configureAgentRuns)
    .add("POST", "/storage-quota", setStorageQuota)
    .add("POST", "/long-conversation", seedLong)
    .add("POST", "/planning", setPlanning)
    .add("GET", "/requests", (_body, { requestLog }) => jsonReply(200, { requests: requestLog.list() }))
    .add("DELETE", "/requests", (_body, { requestLog }) => {
      requestLog.clear();
      return noContent();
    });
}

export type TestControlHandler = (request: IncomingMessage, response: ServerResponse, url: URL) => Promise<void>;

// Switches for end-to-end tests under "/__test/"; the server mounts them only with --test-controls.
export function createTestControls(deps: TestControlDeps): TestControlHandler {
  const controls = buildControls();
  return async (request, response, url) => {
    const origin = request.headers.origin;
    if (origin !== undefined && !deps.origins.isAllowedOrigin(origin)) {
      writeReply(response, failure(403, "forbidden_origin"));
      return;
    }
    const match = controls.match(request.method ?? "GET", url.pathname.slice("/__test".length));
    if (match.kind !== "found") {
      writeReply(response, failure(match.kind === "not_found" ? 404 : 405, match.kind));
      return;
    }
    const body = await readJsonBody(request);
    writeReply(response, body.ok ? match.route(body.value, deps) : body.error);
  };
}

// {event, audience?, workspaceId?}: the event is logged and sent like a server event. The
// audience is {kind: "workspace"} (default), {kind: "conversation", conversationId} or
// {kind: "members", memberIds}.
function injectEvent(body: unknown, { services }: TestControlDeps): Reply {
  const fields = asObject(body);
  const event = asObject(fields?.["event"]);
  const audience = parseAudience(fields?.["audience"]);
  const workspaceId = fields?.["workspaceId"] ?? DEMO_WORKSPACE_ID;
  if (!event || typeof event["type"] !== "string" || !audience || typeof workspaceId !== "string") {
    return failure(400, "validation");
  }
  const { _c: _ignored, ...rest } = event;
  const entry = services.live.publish(workspaceId, rest as LiveEvent, audience);
  return jsonReply(200, { cursor: entry.cursor });
}

function parseAudience(value: unknown): Audience | undefined {
  if (value === undefined) return { kind: "workspace" };
  const fields = asObject(value);
  if (fields?.["kind"] === "workspace") return { kind: "workspace" };
  const conversationId = fields?.["conversationId"];
  if (fields?.["kind"] === "conversation" && typeof conversationId === "string") return { kind: "conversation", conversationId };
  const memberIds = fields?.["memberIds"];
  if (fields?.["kind"] === "members" && Array.isArray(memberIds) && memberIds.every((id) => typeof id === "string")) {
    return { kind: "members", memberIds };
  }
  return undefined;
}

// {token} or {email}: ends that session (or all of that person's) so its sockets close with 4401.
function closeSession(body: unknown, { services: { auth, store } }: TestControlDeps): Reply {
  const fields = asObject(body);
  const token = fields?.["token"];
  const email = fields?.["email"];
  let sessionIds: string[];
  if (typeof token === "string") {
    const session = auth.sessionByToken(token);
    sessionIds = session.ok ? [session.value.id] : [];
  } else if (typeof email === "string") {
    const user = store.userByEmail(email);
    sessionIds = user ? auth.sessionsOfUser(user.id).map((session) => session.id) : [];
  } else {
    return failure(400, "validation");
  }
  for (const id of sessionIds) auth.endSession(id);
  return jsonReply(200, { endedSessions: sessionIds.length });
}

// {userCode, action: "approve" | "deny" | "expire", email?, withProof?}: what the account service
// would decide. "approve" signs in the person with that e-mail (a new person without a workspace
// when nobody has it); with `withProof` it answers the proof that the approving poll must present.
function decideDeviceLogin(body: unknown, { services }: TestControlDeps): Reply {
  const fields = asObject(body);
  const userCode = fields?.["userCode"];
  const action = fields?.["action"];
  if (typeof userCode !== "string") return failure(400, "validation");
  let outcome: DecideOutcome;
  if (action === "approve") {
    const email = fields?.["email"];
    const withProof = fields?.["withProof"] ?? false;
    if (typeof email !== "string" || !/^[^@\s]+@[^@\s]+$/.test(email) || typeof withProof !== "boolean") {
      return failure(400, "validation");
    }
    const user = services.store.userByEmail(email) ?? addAccountServicePerson(services.store, email);
    outcome = services.deviceLogins.approve(userCode, user.id, withProof);
  } else if (action === "deny") {
    outcome = services.deviceLogins.deny(userCode);
  } else if (action === "expire") {
    outcome = services.deviceLogins.expire(userCode);
  } else {
    return failure(400, "validation");
  }
  if (!outcome.ok) return failure(outcome.error === "not_found" ? 404 : 409, outcome.error);
  return jsonReply(200, outcome.proof === undefined ? {} : { proof: outcome.proof });
}

// Someone who signed up with the account service and has no workspace here yet. They have no
// password: an empty hash never matches.
function addAccountServicePerson(store: Store, email: string): UserRecord {
  const handle = (email.split("@")[0] ?? "").toLowerCase().replace(/[^a-z0-9._-]/g, "") || "person";
  const user: UserRecord = {
    id: newId("u"),
    email: email.trim().toLowerCase(),
    name: handle,
    handle,
    avatarColor: "slate",
    statusEmoji: null,
    statusText: null,
    statusExpiresAt: null,
    passwordSalt: Buffer.alloc(0),
    passwordHash: Buffer.alloc(0),
  };
  store.users.set(user.id, user);
  return user;
}

function setSilence(body: unknown, { services }: TestControlDeps): Reply {
  const silent = asObject(body)?.["silent"];
  if (typeof silent !== "boolean") return failure(400, "validation");
  services.live.setSilent(silent);
  return noContent();
}

// {finishAfterMs?, errors?, reply?}: how the next agent runs go; answers the settings in force.
function configureAgentRuns(body: unknown, { services }: TestControlDeps): Reply {
  const fields = asObject(body) ?? {};
  const { finishAfterMs, errors, reply } = fields;
  const validDelay = finishAfterMs === undefined || (Number.isInteger(finishAfterMs) && (finishAfterMs as number) >= 0);
  const validErrors = errors === undefined || (Array.isArray(errors) && errors.every((e) => typeof e === "string"));
  if (!validDelay || !validErrors || !(reply === undefined || typeof reply === "boolean")) {
    return failure(400, "validation");
  }
  const settings = services.agentRuns.configure({
    ...(finishAfterMs === undefined ? {} : { finishAfterMs: finishAfterMs as number }),
    ...(errors === undefined ? {} : { errors }),
    ...(reply === undefined ? {} : { reply }),
  });
  return jsonReply(200, settings);
}

// {bytes}: the storage quota of every workspace; uploads that would pass it are refused.
function setStorageQuota(body: unknown, { services }: TestControlDeps): Reply {
  const bytes = asObject(body)?.["bytes"];
  if (!Number.isSafeInteger(bytes) || (bytes as number) < 0) return failure(400, "validation");
  services.storageQuota.setLimit(bytes as number);
  return noContent();
}

// {count}: (re)seeds the channel "c_long" with that many messages.
function seedLong(body: unknown, { services }: TestControlDeps): Reply {
  const count = asObject(body)?.["count"];
  if (!Number.isSafeInteger(count) || (count as number) < 1 || (count as number) > MAX_LONG_CONVERSATION) {
    return failure(400, "validation");
  }
  seedLongConversation(services.store, services.clock, count as number);
  return jsonReply(200, { conversationId: LONG_CONVERSATION_ID, count });
}

// {autoPlan?, failNext?}: whether new goals plan themselves ("auto") or wait for a request, and
// the error code the next plan request fails with (null for none).
function setPlanning(body: unknown, { services: { store } }: TestControlDeps): Reply {
  const fields = asObject(body);
  const autoPlan = fields?.["autoPlan"];
  const failNext = fields?.["failNext"];
  if (!fields || (autoPlan !== undefined && typeof autoPlan !== "string")) return failure(400, "validation");
  if (failNext !== undefined && failNext !== null && typeof failNext !== "string") return failure(400, "validation");
  if (typeof autoPlan === "string") store.planning.autoPlan = autoPlan;
  if (failNext !== undefined) store.planning.failNext = failNext;
  return noContent();
}
