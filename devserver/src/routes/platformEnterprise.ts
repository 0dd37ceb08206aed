import { isoAt } from "../clock.ts";
import { failure, jsonReply, type Reply } from "../http/reply.ts";
import { digestSecret, newId, newSecret } from "../ids.ts";
import { auditCsv, BUILT_IN_ROLES, enterpriseOf, mayDo, permissionsOf } from "../platformAdmin.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, type Fields } from "./validate.ts";

const ROLE_KEY = /^[a-z][a-z0-9_.-]{0,39}$/;
const PERMISSION = /^(\*|[a-z][a-z0-9_]*(\.[a-z0-9_*]+)*)$/;
const SCOPE = /^[a-z][a-z0-9_]*\.[a-z0-9_.]+$/;
const MAX_LIST = 50;
const MAX_RETENTION_DAYS = 36_500;
const MAX_AUDIT_DAYS = 365;
const DAY = 24 * 60 * 60 * 1000;

/** Adds one event to the workspace's audit log. */
export function audit(context: RequestContext, viewer: Viewer, action: string, target: string, detail = ""): void {
  context.services.store.platformAdmin.audit.push({
    id: newId("aud"),
    workspaceId: viewer.workspace.id,
    at: isoAt(context.services.clock()),
    actor: `@${viewer.user.handle}`,
    action,
    target,
    detail,
  });
}

function textList(value: unknown, pattern: RegExp): string[] | undefined {
  if (!Array.isArray(value) || value.length > MAX_LIST) return undefined;
  return value.every((entry) => typeof entry === "string" && pattern.test(entry)) ? [...new Set(value as string[])] : undefined;
}

function trimmed(value: unknown, maxLength: number): string | undefined {
  if (typeof value !== "string") return undefined;
  const text = value.trim();
  return text !== "" && text.length <= maxLength ? text : undefined;
}

function overview(context: RequestContext, viewer: Viewer) {
  const record = enterpriseOf(context.services.store.platformAdmin, viewer.workspace.id);
  return {
    access: { role: viewer.member.role, permissions: permissionsOf(viewer.member.role) },
    builtInRoles: BUILT_IN_ROLES,
    roles: record.roles.map(({ key, name, permissions }) => ({ key, name, permissionsJson: permissions })),
    workspace: { retentionDays: record.retentionDays, dataResidency: record.dataResidency },
    serviceAccounts: record.serviceAccounts.map(({ id, name, scopes, revokedAt }) => ({ id, name, scopesJson: scopes, revokedAt })),
    sso: record.sso,
  };
}

type AdminHandler = (context: RequestContext, viewer: Viewer, fields: Fields) => Reply;

// Changes to the workspace's access and governance need every permission.
function adminWrite(handle: AdminHandler) {
  return viewerRoute(async (context, viewer) => {
    if (!mayDo(viewer.member.role, "*")) return failure(403, "forbidden");
    const body = await context.json();
    if (!body.ok) return body.error;
    const fields = asObject(body.value);
    return fields ? handle(context, viewer, fields) : failure(400, "validation");
  });
}

// Roles, retention and residency, service accounts, single sign-on status and the audit export.
export function addPlatformEnterpriseRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/enterprise",
      viewerRoute((context, viewer) => jsonReply(200, overview(context, viewer))),
    )
    .add("POST", "/enterprise/roles", adminWrite(saveRole))
    .add("PUT", "/enterprise/governance", adminWrite(saveGovernance))
    .add("POST", "/enterprise/service-accounts", adminWrite(createServiceAccount))
    .add("GET", "/enterprise/audit", viewerRoute(exportAudit));
}

function saveRole(context: RequestContext, viewer: Viewer, fields: Fields): Reply {
  const key = fields["key"];
  const name = trimmed(fields["name"], 60);
  const permissions = textList(fields["permissions"], PERMISSION);
  if (typeof key !== "string" || !ROLE_KEY.test(key) || name === undefined || permissions === undefined) {
    return failure(400, "validation");
  }
  if (BUILT_IN_ROLES.some((role) => role.key === key)) return failure(409, "built_in_role");
  const record = enterpriseOf(context.services.store.platformAdmin, viewer.workspace.id);
  const role = { key, name, permissions };
  const index = record.roles.findIndex((entry) => entry.key === key);
  if (index >= 0) record.roles[index] = role;
  else record.roles.push(role);
  audit(context, viewer, "role.saved", key, permissions.join(" "));
  return jsonReply(200, { role: { key, name, permissionsJson: permissions } });
}

function saveGovernance(context: RequestContext, viewer: Viewer, fields: Fields): Reply {
  const retentionDays = fields["retentionDays"];
  const dataResidency = trimmed(fields["dataResidency"], 60);
  const retentionOk =
    retentionDays === null ||
    (Number.isInteger(retentionDays) && (retentionDays as number) >= 1 && (retentionDays as number) <= MAX_RETENTION_DAYS);
  if (!retentionOk || dataResidency === undefined) return failure(400, "validation");
  const record = enterpriseOf(context.services.store.platformAdmin, viewer.workspace.id);
  record.retentionDays = retentionDays as number | null;
  record.dataResidency = dataResidency;
  audit(
    context,
    viewer,
    "governance.updated",
    viewer.workspace.id,
    `retention ${record.retentionDays ?? "none"}; residency ${dataResidency}`,
  );
  return jsonReply(200, { workspace: { retentionDays: record.retentionDays, dataResidency } });
}

function createServiceAccount(context: RequestContext, viewer: Viewer, fields: Fields): Reply {
  const name = trimmed(fields["name"], 80);
  const scopes = textList(fields["scopes"], SCOPE);
  if (name === undefined || scopes === undefined || scopes.length === 0) return failure(400, "validation");
  const token = `tsa_${newSecret()}`;
  const account = {
    id: newId("sa"),
    name,
    scopes,
    tokenDigest: digestSecret(token),
    revokedAt: null,
    createdAt: isoAt(context.services.clock()),
  };
  enterpriseOf(context.services.store.platformAdmin, viewer.workspace.id).serviceAccounts.push(account);
  audit(context, viewer, "service_account.created", name, scopes.join(" "));
  return jsonReply(201, { serviceAccount: { id: account.id, name, scopesJson: scopes, revokedAt: null }, token });
}

// The audit events of the last `days` days as CSV, for those allowed to export them.
function exportAudit(context: RequestContext, viewer: Viewer): Reply {
  if (!mayDo(viewer.member.role, "audit.export")) return failure(403, "forbidden");
  const query = context.url.searchParams;
  const daysText = query.get("days") ?? "30";
  const days = /^[1-9][0-9]{0,2}$/.test(daysText) ? Number(daysText) : NaN;
  if ((query.get("format") ?? "csv") !== "csv" || !(days <= MAX_AUDIT_DAYS)) return failure(400, "validation");
  const now = context.services.clock();
  const since = now - days * DAY;
  const events = context.services.store.platformAdmin.audit.filter(
    (event) => event.workspaceId === viewer.workspace.id && Date.parse(event.at) >= since,
  );
  const day = isoAt(now).slice(0, 10);
  return {
    status: 200,
    raw: { contentType: "text/csv; charset=utf-8", data: auditCsv(events) },
    headers: { "content-disposition": `attachment; filename="audit-${day}.csv"` },
  };
}
