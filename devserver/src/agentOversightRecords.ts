// What the agent page steers beyond the agent record: heartbeats, budget, bot policy and runs.
export interface AgentRunRecord {
  id: string;
  status: string;
  trigger: string;
  errorText: string;
  traceJson: string[];
  summary: string;
  startedAt: string;
  durationSec: number;
}

export interface AgentOversightRecord {
  paused: boolean;
  pauseReason: string;
  scopes: string[];
  heartbeatIntervalSec: number;
  budgetUsdMonth: number | null;
  configJson: Record<string, unknown>;
  // Newest first.
  runs: AgentRunRecord[];
}
