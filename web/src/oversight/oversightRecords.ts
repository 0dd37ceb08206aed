import type { ServerRecord } from "../live/events.ts";

/** The approval, needs-you and agent fields these pages read, taken leniently from the server's replies. */

export interface Approval {
  id: string;
  agentId: string;
  scope: string;
  action: string;
  payload: Record<string, unknown>;
  status: string;
  expiresAt: string | null;
  createdAt: string;
}

export interface NeedsYouEntry {
  id: string;
  kind: string;
  targetId: string;
  priority: string;
  title: string;
  detail: string;
  link: string;
  createdAt: string;
  actions: string[];
}

export interface AgentSummary {
  id: string;
  name: string;
  handle: string;
  photoUrl: string;
  status: string;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function records(value: unknown): ServerRecord[] {
  return Array.isArray(value) ? value.filter((item): item is ServerRecord => typeof item === "object" && item !== null) : [];
}

function plainObject(value: unknown): Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

export function approvalsOf(reply: ServerRecord | undefined): Approval[] {
  return records(reply?.["approvals"])
    .filter((record) => text(record["id"]) !== "")
    .map((record) => ({
      id: text(record["id"]),
      agentId: text(record["agentId"]),
      scope: text(record["scope"]),
      action: text(record["action"]),
      payload: plainObject(record["payloadJson"]),
      status: text(record["status"]),
      expiresAt: typeof record["expiresAt"] === "string" ? record["expiresAt"] : null,
      createdAt: text(record["createdAt"]),
    }));
}

export interface NeedsYouInbox {
  items: NeedsYouEntry[];
  total: number;
  critical: number;
}

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

export function needsYouOf(reply: ServerRecord | undefined): NeedsYouInbox {
  const counts = plainObject(reply?.["counts"]);
  const items = records(reply?.["items"])
    .filter((record) => text(record["id"]) !== "")
    .map((record) => ({
      id: text(record["id"]),
      kind: text(record["kind"]),
      targetId: text(record["targetId"]),
      priority: text(record["priority"]),
      title: text(record["title"]),
      detail: text(record["detail"]),
      link: text(record["link"]),
      createdAt: text(record["createdAt"]),
      actions: Array.isArray(record["actions"]) ? record["actions"].filter((a): a is string => typeof a === "string") : [],
    }));
  return { items, total: count(counts["total"]), critical: count(counts["critical"]) };
}

/** The agents by id, from GET "/agents". */
export function agentsById(reply: ServerRecord | undefined): Map<string, AgentSummary> {
  return new Map(
    records(reply?.["agents"]).map((record) => {
      const id = text(record["id"]);
      const summary = {
        id,
        name: text(record["name"]),
        handle: text(record["handle"]),
        photoUrl: text(record["avatarUrl"]),
        status: text(record["status"]),
      };
      return [id, summary] as const;
    }),
  );
}

/** A local date and time, or the text as it came when it is not a valid instant. */
export function localDateTime(iso: string): string {
  const at = Date.parse(iso);
  return Number.isNaN(at) ? iso : new Date(at).toLocaleString();
}
