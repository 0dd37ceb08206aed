import { BEARER } from "../http/credentials.ts";
import { failure, jsonReply, noContent, type Reply } from "../http/reply.ts";
import { digestSecret, newId, newSecret } from "../ids.ts";
import type { AgentRecord } from "../records.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { publicRoute, viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, isText, type Fields } from "./validate.ts";

const HANDLE = /^[a-z0-9._-]{2,40}$/;
const PROVIDERS = new Set(["anthropic", "openrouter", "openai-codex", "nous", "custom:freeapi"]);
const ATTACH_KINDS = new Set(["hermes", "openclaw", "custom"]);
const ADAPTERS = new Set(["socket", "webhook"]);

type Runtime = "hermes" | "openclaw";

// Installing agents this server runs, and attaching agents that run elsewhere with a bot token.
export function addAgentSetupRoutes(router: ApiRouter): void {
  router
    .add(
      "POST",
      "/agents/install-hermes",
      viewerRoute((context, viewer) => install(context, viewer, "hermes")),
    )
    .add(
      "POST",
      "/agents/install-openclaw",
      viewerRoute((context, viewer) => install(context, viewer, "openclaw")),
    )
    .add("POST", "/agents", viewerRoute(attach))
    .add("GET", "/public/attach-install/:id", publicRoute(installScript))
    .add("POST", "/agents/:id/register", publicRoute(registerWebhook));
}

interface NewAgent {
  name: string;
  handle: string;
  title: string;
  brief: string;
  model: string;
  channelIds: string[];
}

// The fields both calls share, or the reply that refuses them.
function newAgentFields(store: Store, viewer: Viewer, fields: Fields | undefined): NewAgent | Reply {
  const name = fields?.["name"];
  const handle = fields?.["handle"];
  const title = fields?.["title"] ?? "";
  const brief = fields?.["brief"] ?? "";
  const model = fields?.["model"] ?? "";
  const heartbeat = fields?.["heartbeatIntervalSec"];
  const channelIds = fields?.["channelIds"] ?? [];
  if (!isText(name, 100) || name.trim() === "" || !isText(handle, 40) || !HANDLE.test(handle)) {
    return failure(400, "validation");
  }
  if (!isText(title, 200) || !isText(brief, 4000) || !isText(model, 200)) return failure(400, "validation");
  if (typeof heartbeat !== "number" || !Number.isInteger(heartbeat) || heartbeat < 5 || heartbeat > 3600) {
    return failure(400, "validation");
  }
  if (!Array.isArray(channelIds) || !channelIds.every((id) => isChannelOf(store, id, viewer.workspace.id))) {
    return failure(400, "validation");
  }
  if (store.memberByHandle(viewer.workspace.id, handle)) return failure(409, "handle_in_use");
  return { name: name.trim(), handle, title, brief, model, channelIds: channelIds as string[] };
}

function isChannelOf(store: Store, id: unknown, workspaceId: string): boolean {
  if (typeof id !== "string") return false;
  const conversation = store.conversations.get(id);
  return conversation?.workspaceId === workspaceId && conversation.kind === "channel";
}

// The install: the key goes to the agent's runtime home, never into this server's records.
async function install(context: RequestContext, viewer: Viewer, runtime: Runtime) {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const { store } = context.services;
  const provider = fields?.["provider"];
  const apiKey = fields?.["apiKey"];
  const apiBaseUrl = fields?.["apiBaseUrl"];
  if (!isText(provider, 40) || !PROVIDERS.has(provider) || !isText(apiKey, 1000) || apiKey === "") {
    return failure(400, "validation");
  }
  if (runtime === "openclaw" && provider === "nous") return failure(400, "unsupported_openclaw_provider");
  if (provider === "custom:freeapi" && !(isText(apiBaseUrl, 500) && apiBaseUrl.trim() !== "")) {
    return failure(400, "freeapi_base_url_required");
  }
  const agent = newAgentFields(store, viewer, fields);
  if ("status" in agent) return agent;
  const created = addAgent(store, viewer, agent, runtime, "socket");
  return jsonReply(201, { id: created.id, handle: created.handle });
}

// The attach: a bot token handed out once; only its digest is kept.
async function attach(context: RequestContext, viewer: Viewer) {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  const { store } = context.services;
  const kind = fields?.["kind"];
  const adapter = fields?.["adapter"];
  const callbackUrl = fields?.["callbackUrl"];
  if (!isText(kind, 20) || !ATTACH_KINDS.has(kind) || !isText(adapter, 20) || !ADAPTERS.has(adapter)) {
    return failure(400, "validation");
  }
  if (callbackUrl !== undefined && !(adapter === "webhook" && isHttpsUrl(callbackUrl))) return failure(400, "validation");
  const agent = newAgentFields(store, viewer, fields);
  if ("status" in agent) return agent;
  const created = addAgent(store, viewer, agent, kind, adapter);
  const botToken = newSecret();
  store.agentTokens.set(digestSecret(botToken), created.id);
  return jsonReply(201, { id: created.id, handle: created.handle, botToken });
}

function isHttpsUrl(value: unknown): boolean {
  if (!isText(value, 2000)) return false;
  try {
    return new URL(value).protocol === "https:";
  } catch {
    return false;
  }
}

function addAgent(store: Store, viewer: Viewer, agent: NewAgent, kind: string, adapter: string): AgentRecord {
  const record: AgentRecord = {
    id: newId("ag"),
    workspaceId: viewer.workspace.id,
    name: agent.name,
    handle: agent.handle,
    title: agent.title,
    agentKind: kind,
    adapter,
    model: agent.model,
    status: "provisioning",
    brief: agent.brief,
    avatarColor: "teal",
  };
  store.agents.set(record.id, record);
  const memberId = newId("m");
  store.members.set(memberId, {
    memberId,
    workspaceId: record.workspaceId,
    kind: "agent",
    userId: null,
    agentId: record.id,
    role: "member",
  });
  for (const id of agent.channelIds) store.conversations.get(id)?.members.push({ memberId, role: "member" });
  return record;
}

// The agent an attach token belongs to, when it is that agent's.
function tokenMatches(store: Store, agentId: string | undefined, token: string | null | undefined): boolean {
  return agentId !== undefined && !!token && store.agentTokens.get(digestSecret(token)) === agentId;
}

// The one-line install's script for the agent's host: it only reports what it would install.
function installScript({ params, url, services }: RequestContext): Reply {
  if (!tokenMatches(services.store, params["id"], url.searchParams.get("token"))) return failure(401, "invalid_token");
  return {
    status: 200,
    raw: {
      contentType: "text/x-shellscript; charset=utf-8",
      data: "#!/bin/sh\necho 'Installs the skill and the MCP bridge (stand-in server: nothing is installed).'\n",
    },
  };
}

// {callbackUrl}: where a webhook agent takes its heartbeats; the bot token is the bearer.
async function registerWebhook(context: RequestContext) {
  const { params, request, services } = context;
  const token = BEARER.exec(request.headers.authorization ?? "")?.[1];
  if (!tokenMatches(services.store, params["id"], token)) return failure(401, "invalid_token");
  const body = await context.json();
  if (!body.ok) return body.error;
  if (!isHttpsUrl(asObject(body.value)?.["callbackUrl"])) return failure(400, "validation");
  const agent = services.store.agents.get(params["id"] ?? "");
  if (agent) agent.status = "idle";
  return noContent();
}
