import { isoAt } from "./clock.ts";
import type { AgentOversightRecord, AgentRunRecord } from "./agentOversightRecords.ts";
import type { Store } from "./store.ts";

const DEFAULT_HEARTBEAT_SEC = 180;
const MINUTE = 60 * 1000;

export function agentOversightOf(store: Store, agentId: string): AgentOversightRecord {
  let record = store.agentOversight.get(agentId);
  if (!record) {
    record = {
      paused: false,
      pauseReason: "",
      scopes: [],
      heartbeatIntervalSec: DEFAULT_HEARTBEAT_SEC,
      budgetUsdMonth: null,
      configJson: {},
      runs: [],
    };
    store.agentOversight.set(agentId, record);
  }
  return record;
}

// The agent page's fields, merged over the agent record the people routes present.
export function agentOversightFields(store: Store, agentId: string, status: string) {
  const record = agentOversightOf(store, agentId);
  return {
    status: record.paused ? "paused" : status,
    pauseReason: record.paused ? record.pauseReason : "",
    scopes: [...record.scopes],
    heartbeatIntervalSec: record.heartbeatIntervalSec,
    budgetUsdMonth: record.budgetUsdMonth,
    configJson: structuredClone(record.configJson),
  };
}

export function recentRunsOf(store: Store, agentId: string): AgentRunRecord[] {
  return structuredClone(agentOversightOf(store, agentId).runs);
}

const TRIGGERS = ["heartbeat", "mention", "task", "heartbeat", "dm"];

// Scout has a policy, a budget and a long run history; Quill is close to its budget.
export function seedAgentOversight(store: Store, now: number): void {
  const scout = agentOversightOf(store, "ag_scout");
  scout.scopes = ["web", "search", "files:read"];
  scout.budgetUsdMonth = 25;
  scout.configJson = { dmPolicy: "owner", chainPauseAt: 0 };
  scout.runs = Array.from({ length: 20 }, (_, index) => {
    const failed = index % 7 === 3;
    return {
      id: `run_scout_${20 - index}`,
      status: failed ? "failed" : "ok",
      trigger: TRIGGERS[index % TRIGGERS.length] ?? "heartbeat",
      errorText: failed ? "The search provider timed out after 30 s" : "",
      traceJson: failed ? [] : ["read #general", "searched the web", "summarised 3 sources", "posted a reply"],
      summary: "",
      startedAt: isoAt(now - (index * 47 + 5) * MINUTE),
      durationSec: 8 + ((index * 13) % 40),
    };
  });
  const quill = agentOversightOf(store, "ag_quill");
  quill.heartbeatIntervalSec = 900;
  quill.budgetUsdMonth = 10;
  quill.configJson = { chainPauseAt: 40 };
  quill.runs = [
    {
      id: "run_quill_1",
      status: "ok",
      trigger: "task",
      errorText: "",
      traceJson: [],
      summary: "Drafted the release notes",
      startedAt: isoAt(now - 35 * MINUTE),
      durationSec: 64,
    },
  ];
}
