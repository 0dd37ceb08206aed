import { seedAgentOversight } from "./agentOversight.ts";
import { seedCompletions } from "./analyticsReport.ts";
import { isoAt } from "./clock.ts";
import type { NeedsYouRecord } from "./oversightRecords.ts";
import type { Store } from "./store.ts";

const MINUTE = 60 * 1000;
const HOUR = 60 * MINUTE;

// Approvals that ask for a credential or have lapsed, and inbox items beyond approvals.
export function seedOversight(store: Store, workspaceId: string, now: number): void {
  store.approvals.set("appr_quill_token", {
    id: "appr_quill_token",
    workspaceId,
    agentId: "ag_quill",
    scope: "github",
    action: "Publish the release notes with a GitHub access token",
    payloadJson: { repository: "tallowin/desktop", branch: "release-notes", files: ["CHANGELOG.md"] },
    status: "pending",
    expiresAt: isoAt(now + 5 * HOUR),
    createdAt: isoAt(now - 20 * MINUTE),
  });
  store.approvals.set("appr_scout_expired", {
    id: "appr_scout_expired",
    workspaceId,
    agentId: "ag_scout",
    scope: "email",
    action: "Email the weekly digest to the whole team",
    payloadJson: {},
    status: "pending",
    expiresAt: isoAt(now - HOUR),
    createdAt: isoAt(now - 26 * HOUR),
  });
  const items: Omit<NeedsYouRecord, "workspaceId">[] = [
    {
      id: "ny_connector_drive",
      kind: "connector_error",
      targetId: "conn_drive",
      priority: "critical",
      title: "Google Drive connector lost access",
      detail: "The token was revoked; agents can no longer read shared documents.",
      link: "/automation",
      createdAt: isoAt(now - 40 * MINUTE),
      actions: ["recheck", "open"],
    },
    {
      id: "ny_budget_quill",
      kind: "budget",
      targetId: "ag_quill",
      priority: "high",
      title: "Quill used 85% of its monthly budget",
      detail: "At this pace the budget runs out in four days.",
      link: "/agents/ag_quill",
      createdAt: isoAt(now - 3 * HOUR),
      actions: ["open"],
    },
  ];
  for (const item of items) store.needsYou.set(item.id, { ...item, workspaceId });
  seedAgentOversight(store, now);
  seedCompletions(store, workspaceId, now);
}
