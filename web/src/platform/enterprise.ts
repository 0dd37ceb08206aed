import { isRecord, listOf, MalformedReply } from "../api/index.ts";

export interface ServiceAccount {
  id: string;
  name: string;
  scopesJson: string[];
  revokedAt: string | null;
}

/** The reply of GET "/enterprise". */
export interface EnterpriseOverview {
  access: { role: string; permissions: string[] };
  builtInRoles: { key: string; name: string; permissions: string[] }[];
  roles: { key: string; name: string; permissionsJson: string[] }[];
  workspace: { retentionDays: number | null; dataResidency: string };
  serviceAccounts: ServiceAccount[];
  sso: { issuer: string; domains: string[]; defaultRole: string; enabled: boolean } | null;
}

/** The governance of a workspace that has set none: no retention limit, the operator's residency. */
const UNSET_WORKSPACE: EnterpriseOverview["workspace"] = { retentionDays: null, dataResidency: "operator" };

/**
 * The reply of GET "/enterprise". The section is drawn for the viewer's
 * access, so a reply without it is unreadable (the section's load error).
 * A list left out holds nothing, single sign-on left out is not
 * configured, and governance left out is none set.
 */
export function enterpriseOverviewOf(reply: unknown): EnterpriseOverview {
  const access = isRecord(reply) ? reply["access"] : undefined;
  if (!isRecord(reply) || !isRecord(access) || typeof access["role"] !== "string") throw new MalformedReply("access");
  return {
    ...(reply as unknown as EnterpriseOverview),
    access: { role: access["role"], permissions: listOf(access["permissions"]) },
    builtInRoles: listOf(reply["builtInRoles"]),
    roles: listOf(reply["roles"]),
    serviceAccounts: listOf(reply["serviceAccounts"]),
    workspace: isRecord(reply["workspace"]) ? (reply["workspace"] as unknown as EnterpriseOverview["workspace"]) : UNSET_WORKSPACE,
    sso: isRecord(reply["sso"]) ? (reply["sso"] as unknown as EnterpriseOverview["sso"]) : null,
  };
}

export interface RoleForm {
  key: string;
  name: string;
  permissions: string;
}

export const INITIAL_ROLE_FORM: RoleForm = { key: "reviewer", name: "Reviewer", permissions: "workspace.read,runs.control,audit.export" };
export const INITIAL_ACCOUNT_NAME = "CI automation";
export const SERVICE_ACCOUNT_SCOPES = ["workflows.read", "workflows.run"];
export const AUDIT_EXPORT_PATH = "/enterprise/audit?format=csv&days=30";
export const SSO_MISSING_TEXT =
  "Not configured. Use PUT /api/enterprise/sso after registering the callback URL shown in the platform docs.";

/** "*" among the viewer's permissions means every permission. */
export function hasFullAccess(overview: EnterpriseOverview | undefined): boolean {
  return overview?.access.permissions.includes("*") === true;
}

/** A comma-separated permission text as a list: each piece trimmed, empty pieces dropped. */
export function permissionList(text: string): string[] {
  return text
    .split(",")
    .map((piece) => piece.trim())
    .filter((piece) => piece !== "");
}

export function roleBody(form: RoleForm) {
  return { key: form.key.trim(), name: form.name.trim(), permissions: permissionList(form.permissions) };
}

/** Every role, the built-in ones first, each with its permissions joined. */
export function roleLines(overview: EnterpriseOverview): { key: string; name: string; permissions: string }[] {
  return [
    ...overview.builtInRoles.map((role) => ({ key: role.key, name: role.name, permissions: role.permissions.join(", ") })),
    ...overview.roles.map((role) => ({ key: role.key, name: role.name, permissions: role.permissionsJson.join(", ") })),
  ];
}

export interface GovernanceForm {
  retentionDays: string;
  dataResidency: string;
}

export function governanceForm(workspace: EnterpriseOverview["workspace"]): GovernanceForm {
  return { retentionDays: workspace.retentionDays === null ? "" : String(workspace.retentionDays), dataResidency: workspace.dataResidency };
}

/** The body of "Save governance": an empty retention means no limit (null). */
export function governanceBody(form: GovernanceForm) {
  const days = form.retentionDays.trim();
  return { retentionDays: days === "" ? null : Number(days), dataResidency: form.dataResidency };
}

export function accountLine(account: ServiceAccount): string {
  return account.revokedAt ? "revoked" : account.scopesJson.join(", ");
}

export function ssoLine(sso: NonNullable<EnterpriseOverview["sso"]>): string {
  const domains = sso.domains.length > 0 ? sso.domains.join(", ") : "any";
  return `Domains: ${domains} · default ${sso.defaultRole} · ${sso.enabled ? "enabled" : "disabled"}`;
}

/** The saved export's name, by the local day: "audit-2026-05-01.csv". */
export function auditFileName(now: Date): string {
  const pad = (value: number) => String(value).padStart(2, "0");
  return `audit-${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}.csv`;
}
