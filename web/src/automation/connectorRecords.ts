/** Connectors and model routing as the server lists them. */
export type ConnectorKind = "http" | "mcp";
export type ConnectorAuth = "none" | "bearer" | "header" | "oauth2";

export interface Connector {
  id: string;
  name: string;
  kind: ConnectorKind;
  baseUrl: string;
  authType: ConnectorAuth;
  status: string;
  hasSecret: boolean;
  lastCheckedAt?: string;
  lastError?: string;
  grants: { agentId: string }[];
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
