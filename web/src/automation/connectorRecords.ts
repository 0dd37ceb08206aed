import { isRecord, listOf, textOf } from "../api/index.ts";

/** Connectors and model routing as the server lists them. */
export type ConnectorKind = "http" | "mcp";
export type ConnectorAuth = "none" | "bearer" | "header" | "oauth2";

/** A connector as the page reads it; a text the reply left out is "". */
export interface Connector {
  id: string;
  name: string;
  /** Normally a `ConnectorKind`. */
  kind: string;
  baseUrl: string;
  /** Normally a `ConnectorAuth`. */
  authType: string;
  status: string;
  hasSecret: boolean;
  lastCheckedAt?: string;
  lastError?: string;
  grants: { agentId: string }[];
}

function optionalText(record: Record<string, unknown>, key: "lastCheckedAt" | "lastError") {
  const value = record[key];
  return typeof value === "string" ? { [key]: value } : {};
}

/** The connectors of GET "/connectors"; an element without an id is left out. */
export function connectorsOf(reply: unknown): Connector[] {
  return listOf(isRecord(reply) ? reply["connectors"] : undefined)
    .filter(isRecord)
    .filter((connector) => textOf(connector["id"]) !== "")
    .map((connector) => ({
      id: textOf(connector["id"]),
      name: textOf(connector["name"]),
      kind: textOf(connector["kind"]),
      baseUrl: textOf(connector["baseUrl"]),
      authType: textOf(connector["authType"]),
      status: textOf(connector["status"]),
      hasSecret: connector["hasSecret"] === true,
      ...optionalText(connector, "lastCheckedAt"),
      ...optionalText(connector, "lastError"),
      grants: listOf(connector["grants"])
        .filter(isRecord)
        .map((grant) => ({ agentId: textOf(grant["agentId"]) }))
        .filter((grant) => grant.agentId !== ""),
    }));
}

export interface UsageTotals {
  events: number;
  inputTokens: number;
  outputTokens: number;
  costUsd: number;
}

export interface ModelRoute {
  tier: string;
  provider: string;
  model: string;
  inputCostPerMtok: number;
  outputCostPerMtok: number;
  cachedInputCostPerMtok: number;
  enabled: boolean;
}

export interface ModelUsage {
  provider: string;
  model: string;
  routeTier?: string;
  source: string;
  events: number;
  inputTokens: number;
  outputTokens: number;
  cachedInputTokens: number;
  costUsd: number;
}

export interface ModelRoutingReply {
  tiers?: string[];
  routes?: ModelRoute[];
  usage?: ModelUsage[];
  totals?: Partial<UsageTotals>;
}

/** An agent as a grant choice names it. */
export interface AgentChoice {
  id: string;
  handle: string;
}
