import { isoAt } from "../clock.ts";
import { failure, jsonReply, type Reply } from "../http/reply.ts";
import type { ApprovalRecord } from "../records.ts";
import type { Store } from "../store.ts";
import type { Viewer } from "../viewer.ts";
import { viewerRoute, type ApiRouter, type RequestContext } from "./context.ts";
import { asObject, isText } from "./validate.ts";

const MAX_NOTE = 2000;
const MAX_SECRETS = 10;
const MAX_SECRET_VALUE = 4096;
const SECRET_NAME = /^[A-Z][A-Z0-9_]{0,63}$/;
const DAY_MS = 24 * 60 * 60 * 1000;

export function addOversightRoutes(router: ApiRouter): void {
  router
    .add(
      "GET",
      "/approvals",
      viewerRoute(({ services: { store } }, viewer) => jsonReply(200, { approvals: pendingApprovals(store, viewer).map(presentApproval) })),
    )
    .add("POST", "/approvals/:id", viewerRoute(decideApproval))
    .add(
      "GET",
      "/needs-you",
      viewerRoute(({ services: { store, clock } }, viewer) => {
        const now = clock();
        const approvals = pendingApprovals(store, viewer).map((approval) => approvalItem(store, approval, now));
        const others = [...store.needsYou.values()]
          .filter((item) => item.workspaceId === viewer.workspace.id)
          .map(({ workspaceId: _workspace, ...item }) => structuredClone(item));
        const items = [...approvals, ...others].sort((a, b) => b.createdAt.localeCompare(a.createdAt));
        const critical = items.filter((item) => item.priority === "critical").length;
        return jsonReply(200, { items, counts: { total: items.length, critical } });
      }),
    );
}

function pendingApprovals(store: Store, viewer: Viewer): ApprovalRecord[] {
  return [...store.approvals.values()].filter((approval) => approval.workspaceId === viewer.workspace.id && approval.status === "pending");
}

function presentApproval({ workspaceId: _workspace, ...approval }: ApprovalRecord) {
  return structuredClone(approval);
}

// A pending approval as an inbox item; one that lapses within a day is urgent.
function approvalItem(store: Store, approval: ApprovalRecord, now: number) {
  const agent = store.agents.get(approval.agentId);
  const expiresAt = approval.expiresAt === null ? Number.NaN : Date.parse(approval.expiresAt);
  const soon = !Number.isNaN(expiresAt) && expiresAt - now < DAY_MS;
  return {
    id: `ny_${approval.id}`,
    kind: "approval",
    targetId: approval.id,
    priority: soon ? "high" : "normal",
    title: `${agent?.name ?? "An agent"} asks: ${approval.action}`,
    detail: `Scope: ${approval.scope}`,
    link: "/approvals",
    createdAt: approval.createdAt,
    actions: ["approve", "deny", "open"],
  };
}

interface Decision {
  decision: "approve" | "deny";
  note: string;
  secretNames: string[];
}

function parseDecision(body: unknown): Decision | null {
  const fields = asObject(body);
  if (!fields) return null;
  const decision = fields["decision"];
  if (decision !== "approve" && decision !== "deny") return null;
  const note = fields["note"] ?? "";
  if (!isText(note, MAX_NOTE)) return null;
  const secrets = fields["secrets"];
  if (secrets === undefined) return { decision, note: note.trim(), secretNames: [] };
  const entries = Object.entries(asObject(secrets) ?? { "": null });
  const valid =
    decision === "approve" &&
    entries.length <= MAX_SECRETS &&
    entries.every(([name, value]) => SECRET_NAME.test(name) && isText(value, MAX_SECRET_VALUE) && value !== "");
  return valid ? { decision, note: note.trim(), secretNames: entries.map(([name]) => name) } : null;
}

async function decideApproval(context: RequestContext, viewer: Viewer): Promise<Reply> {
  const { store, clock, live } = context.services;
  const approval = store.approvals.get(context.params["id"] ?? "");
  if (!approval || approval.workspaceId !== viewer.workspace.id) return failure(404, "not_found");
  const body = await context.json();
  if (!body.ok) return body.error;
  const decision = parseDecision(body.value);
  if (!decision) return failure(400, "validation");
  if (approval.status !== "pending") return failure(409, "already_decided");
  const now = clock();
  if (approval.expiresAt !== null && Date.parse(approval.expiresAt) <= now) return failure(409, "approval_expired");
  approval.status = decision.decision === "approve" ? "approved" : "denied";
  store.approvalDecisions.set(approval.id, {
    approvalId: approval.id,
    ...decision,
    decidedBy: viewer.member.memberId,
    decidedAt: isoAt(now),
  });
  live.publish(viewer.workspace.id, { type: "approval.decided", approvalId: approval.id, status: approval.status }, { kind: "workspace" });
  return jsonReply(200, { approval: presentApproval(approval) });
}
