import type { ServerRecord } from "../live/events.ts";
import type { PolicyConfig } from "./agentPolicyRules.ts";
import type { RecentRunRecord } from "./agentPolicySettings.ts";

/** The reply of GET "/agents/<id>" as the agent page reads it. */
export interface AgentDetail {
  agent: AgentFields;
  channels: { id: string; kind: string; name: string }[];
  recentRuns: RecentRunRecord[];
}

export interface AgentFields {
  id: string;
  name: string;
  handle: string;
  status: string;
  pauseReason: string;
  kind: string;
  adapter: string;
  model: string;
  brief: string;
  photoUrl: string;
  scopes: string[] | null;
  heartbeatIntervalSec: number | null;
  /** Undefined when the agent has no budget setting; null for unlimited. */
  budgetUsdMonth: number | null | undefined;
  configJson: PolicyConfig | null;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const number = (value: unknown): number | null => (typeof value === "number" && Number.isFinite(value) ? value : null);
const object = (value: unknown): ServerRecord | null =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as ServerRecord) : null;
const objects = (value: unknown): ServerRecord[] =>
  Array.isArray(value) ? value.map(object).filter((item): item is ServerRecord => item !== null) : [];
const texts = (value: unknown): string[] => (Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : []);

function agentFields(record: ServerRecord): AgentFields {
  const budget = record["budgetUsdMonth"];
  return {
    id: text(record["id"]),
    name: text(record["name"]),
    handle: text(record["handle"]),
    status: text(record["status"]),
    pauseReason: text(record["pauseReason"]),
    kind: text(record["kind"]),
    adapter: text(record["adapter"]),
    model: text(record["model"]),
    brief: text(record["brief"]),
    photoUrl: text(record["avatarUrl"]),
    scopes: Array.isArray(record["scopes"]) ? texts(record["scopes"]) : null,
    heartbeatIntervalSec: number(record["heartbeatIntervalSec"]),
    budgetUsdMonth: budget === null ? null : (number(budget) ?? undefined),
    configJson: object(record["configJson"]),
  };
}

function recentRun(record: ServerRecord): RecentRunRecord {
  return {
    id: text(record["id"]),
    status: text(record["status"]),
    trigger: text(record["trigger"]),
    errorText: text(record["errorText"]),
    trace: texts(record["traceJson"]),
    summary: text(record["summary"]),
    startedAt: text(record["startedAt"]),
    durationSec: number(record["durationSec"]),
  };
}

export function agentDetailOf(reply: ServerRecord | undefined): AgentDetail | null {
  const agent = object(reply?.["agent"]);
  if (agent === null) return null;
  return {
    agent: agentFields(agent),
    channels: objects(reply?.["channels"]).map((channel) => ({
      id: text(channel["id"]),
      kind: text(channel["kind"]),
      name: text(channel["name"]),
    })),
    recentRuns: objects(reply?.["recentRuns"]).map(recentRun),
  };
}

/** A failed save's message for the section's alert line. */
export function saveErrorText(failure: unknown): string {
  return failure instanceof Error && failure.message !== "" ? failure.message : "save_failed";
}
