import type { WorkflowDefinition } from "./workflowEngine.ts";

// A team packaged as an immutable version: what it holds, never any credential.
export interface BlueprintDefinition {
  agents: { name: string; handle: string; title: string; agentKind: string; model: string; brief: string }[];
  skills: { agentHandle: string; name: string; markdown: string }[];
  channels: { name: string; topic: string }[];
  workflows: { name: string; description: string; triggerType: "manual" | "webhook"; definition: WorkflowDefinition }[];
}

export interface BlueprintRecord {
  id: string;
  workspaceId: string;
  name: string;
  version: number;
  description: string;
  definitionJson: BlueprintDefinition;
  createdAt: string;
}

// An agent's long-running piece of work that people can claim, steer and cancel.
export interface AgentRunRecord {
  id: string;
  workspaceId: string;
  agentId: string;
  name: string;
  status: string;
  waitKind?: string;
  currentStateId?: string;
}

// What people did to an active run (agent or workflow), by the run's id.
export interface RunControlRecord {
  claimedBy?: string;
  steers: string[];
  followUps: string[];
  extendedSeconds: number;
}

export interface ServiceAccountRecord {
  id: string;
  name: string;
  scopes: string[];
  // Only the digest of the account's token is kept; the token is shown once, at creation.
  tokenDigest: string;
  revokedAt: string | null;
  createdAt: string;
}

export interface EnterpriseRecord {
  retentionDays: number | null;
  dataResidency: string;
  roles: { key: string; name: string; permissions: string[] }[];
  serviceAccounts: ServiceAccountRecord[];
  sso: { issuer: string; domains: string[]; defaultRole: string; enabled: boolean } | null;
}

export interface AuditEvent {
  id: string;
  workspaceId: string;
  at: string;
  actor: string;
  action: string;
  target: string;
  detail: string;
}

export interface PlatformAdminState {
  blueprints: Map<string, BlueprintRecord>;
  agentRuns: Map<string, AgentRunRecord>;
  runControls: Map<string, RunControlRecord>;
  // By workspace id.
  enterprise: Map<string, EnterpriseRecord>;
  // Oldest first.
  audit: AuditEvent[];
}

export function emptyPlatformAdmin(): PlatformAdminState {
  return { blueprints: new Map(), agentRuns: new Map(), runControls: new Map(), enterprise: new Map(), audit: [] };
}

export function enterpriseOf(state: PlatformAdminState, workspaceId: string): EnterpriseRecord {
  let record = state.enterprise.get(workspaceId);
  if (!record) {
    record = { retentionDays: null, dataResidency: "operator", roles: [], serviceAccounts: [], sso: null };
    state.enterprise.set(workspaceId, record);
  }
  return record;
}

export const BUILT_IN_ROLES = [
  { key: "admin", name: "Admin", permissions: ["*"] },
  { key: "member", name: "Member", permissions: ["workspace.read", "messages.write", "tasks.write", "runs.control"] },
  { key: "guest", name: "Guest", permissions: ["workspace.read"] },
];

export function permissionsOf(role: string): string[] {
  return BUILT_IN_ROLES.find((entry) => entry.key === role)?.permissions ?? [];
}

export function mayDo(role: string, permission: string): boolean {
  const permissions = permissionsOf(role);
  return permissions.includes("*") || permissions.includes(permission);
}

const FORMULA_START = /^[=+\-@\t\r]/;

// One CSV cell: quoted when it holds a separator, quote or line break; a text a spreadsheet
// would run as a formula is kept as text by a leading apostrophe.
export function csvCell(value: string): string {
  const text = FORMULA_START.test(value) ? `'${value}` : value;
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

export function auditCsv(events: readonly AuditEvent[]): string {
  const rows = [["time", "actor", "action", "target", "detail"], ...events.map((e) => [e.at, e.actor, e.action, e.target, e.detail])];
  return rows.map((row) => row.map(csvCell).join(",")).join("\r\n") + "\r\n";
}
