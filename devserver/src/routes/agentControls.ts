import { agentOversightOf } from "../agentOversight.ts";
import type { AgentRunRecord } from "../agentOversightRecords.ts";
import { isoAt } from "../clock.ts";
import { failure, jsonReply, noContent, type Reply } from "../http/reply.ts";
import { newId } from "../ids.ts";
import type { AgentRecord } from "../records.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, type Fields } from "./validate.ts";

const MAX_CHAIN_PAUSE = 10_000;
const MIN_HEARTBEAT_SEC = 5;
const MAX_HEARTBEAT_SEC = 86_400;

export function addAgentControlRoutes(router: ApiRouter): void {
  router
    .add("PATCH", "/agents/:id", withAgent(updateSettings))
    .add(
      "POST",
      "/agents/:id/test",
      withAgent((context, agent) => heartbeat(context, agent, "test")),
    )
    .add(
      "POST",
      "/agents/:id/run-heartbeat",
      withAgent((context, agent) => heartbeat(context, agent, "heartbeat")),
    )
    .add(
      "POST",
      "/agents/:id/pause",
      withAgent((context, agent) => setPaused(context, agent, true)),
    )
    .add(
      "POST",
      "/agents/:id/resume",
      withAgent((context, agent) => setPaused(context, agent, false)),
    )
    .add(
      "GET",
      "/agents/:id/export",
      withAgent(({ services: { store } }, agent) => ({
        status: 200,
        raw: { contentType: "application/yaml; charset=utf-8", data: exportYaml(agent, agentOversightOf(store, agent.id)) },
      })),
    );
}

type AgentHandler = (context: RequestContext, agent: AgentRecord, viewer: Viewer) => Reply | Promise<Reply>;

function withAgent(handle: AgentHandler) {
  return viewerRoute((context, viewer) => {
    const agent = context.services.store.agents.get(context.params["id"] ?? "");
    return agent && agent.workspaceId === viewer.workspace.id ? handle(context, agent, viewer) : failure(404, "not_found");
  });
}

const isWhole = (value: unknown, min: number, max: number): value is number =>
  typeof value === "number" && Number.isInteger(value) && value >= min && value <= max;

// Only the keys the page edits; each is checked before anything is changed.
function parseConfig(value: unknown): Fields | null {
  const config = asObject(value);
  if (!config) return null;
  for (const [key, setting] of Object.entries(config)) {
    if (key === "dmPolicy" && (setting === "owner" || setting === "team")) continue;
    if (key === "chainPauseAt" && isWhole(setting, 0, MAX_CHAIN_PAUSE)) continue;
    return null;
  }
  return config;
}

async function updateSettings(context: RequestContext, agent: AgentRecord): Promise<Reply> {
  const body = await context.json();
  if (!body.ok) return body.error;
  const fields = asObject(body.value);
  if (!fields) return failure(400, "validation");
  const config = fields["config"] === undefined ? {} : parseConfig(fields["config"]);
  const budget = fields["budgetUsdMonth"];
  const interval = fields["heartbeatIntervalSec"];
  const budgetValid = budget === undefined || budget === null || (typeof budget === "number" && Number.isFinite(budget) && budget >= 0);
  const intervalValid = interval === undefined || isWhole(interval, MIN_HEARTBEAT_SEC, MAX_HEARTBEAT_SEC);
  if (config === null || !budgetValid || !intervalValid) return failure(400, "validation");
  const record = agentOversightOf(context.services.store, agent.id);
  Object.assign(record.configJson, config);
  if (budget !== undefined) record.budgetUsdMonth = budget;
  if (interval !== undefined) record.heartbeatIntervalSec = interval;
  return noContent();
}

function heartbeat({ services: { store, clock } }: RequestContext, agent: AgentRecord, trigger: string): Reply {
  const record = agentOversightOf(store, agent.id);
  const run: AgentRunRecord = {
    id: newId("run"),
    status: "ok",
    trigger,
    errorText: "",
    traceJson: trigger === "test" ? ["bridge reachable", "prompt assembled"] : ["checked channels", "nothing new"],
    summary: "",
    startedAt: isoAt(clock()),
    durationSec: 1,
  };
  record.runs.unshift(run);
  return jsonReply(202, { run });
}

function setPaused({ services: { store } }: RequestContext, agent: AgentRecord, paused: boolean): Reply {
  const record = agentOversightOf(store, agent.id);
  record.paused = paused;
  record.pauseReason = paused ? "manual" : "";
  return noContent();
}

// Quoted with JSON string rules, which YAML reads as double-quoted scalars.
const quoted = (text: string) => JSON.stringify(text);

function exportYaml(agent: AgentRecord, record: ReturnType<typeof agentOversightOf>): string {
  const config = Object.entries(record.configJson).map(([key, value]) => `    ${key}: ${JSON.stringify(value)}`);
  return [
    "apiVersion: tallowin/v1",
    "kind: Agent",
    `name: ${quoted(agent.name)}`,
    `handle: ${quoted(agent.handle)}`,
    `runtime: ${quoted(agent.agentKind)}`,
    `adapter: ${quoted(agent.adapter)}`,
    `model: ${quoted(agent.model)}`,
    `brief: ${quoted(agent.brief)}`,
    `heartbeatIntervalSec: ${record.heartbeatIntervalSec}`,
    `budgetUsdMonth: ${record.budgetUsdMonth === null ? "null" : record.budgetUsdMonth}`,
    `scopes: ${JSON.stringify(record.scopes)}`,
    "config:",
    ...(config.length === 0 ? ["    {}"] : config),
    "",
  ].join("\n");
}
