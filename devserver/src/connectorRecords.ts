// Connectors to outside services and the model routes of the workload tiers.
export interface ConnectorRecord {
  id: string;
  workspaceId: string;
  name: string;
  kind: "http" | "mcp";
  baseUrl: string;
  authType: "none" | "bearer" | "header" | "oauth2";
  status: string;
  // Only the digest of a credential is kept.
  secretDigest: string | null;
  lastCheckedAt?: string;
  lastError?: string;
  grants: { agentId: string; scopes: string[] }[];
  // The digest of the one-time state of an OAuth authorisation under way.
  pendingOauthState?: string;
  oauthConnected: boolean;
}

export interface ModelRouteRecord {
  tier: string;
  provider: string;
  model: string;
  inputCostPerMtok: number;
  outputCostPerMtok: number;
  cachedInputCostPerMtok: number;
  enabled: boolean;
}

export interface ModelUsageRecord {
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

export interface AutomationState {
  connectors: Map<string, ConnectorRecord>;
  // Routes and usage by workspace id.
  modelRoutes: Map<string, ModelRouteRecord[]>;
  modelUsage: Map<string, ModelUsageRecord[]>;
}

export const MODEL_TIERS = ["economy", "balanced", "frontier", "advisor"];

export function emptyAutomationState(): AutomationState {
  return { connectors: new Map(), modelRoutes: new Map(), modelUsage: new Map() };
}

/** The demo workspace's routes and a month of reported usage. */
export function seedModelRouting(state: AutomationState, workspaceId: string): void {
  state.modelRoutes.set(workspaceId, [
    {
      tier: "economy",
      provider: "openai",
      model: "gpt-4o-mini",
      inputCostPerMtok: 0.15,
      outputCostPerMtok: 0.6,
      cachedInputCostPerMtok: 0.075,
      enabled: true,
    },
    {
      tier: "balanced",
      provider: "anthropic",
      model: "claude-sonnet",
      inputCostPerMtok: 3,
      outputCostPerMtok: 15,
      cachedInputCostPerMtok: 0.3,
      enabled: true,
    },
  ]);
  state.modelUsage.set(workspaceId, [
    {
      provider: "anthropic",
      model: "claude-sonnet",
      routeTier: "balanced",
      source: "reported",
      events: 412,
      inputTokens: 1_840_000,
      outputTokens: 210_500,
      cachedInputTokens: 920_000,
      costUsd: 8.96,
    },
    {
      provider: "openai",
      model: "gpt-4o-mini",
      routeTier: "economy",
      source: "estimated",
      events: 1290,
      inputTokens: 2_100_000,
      outputTokens: 380_000,
      cachedInputTokens: 0,
      costUsd: 0.543,
    },
  ]);
}
