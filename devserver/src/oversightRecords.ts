// Records of the oversight screens: the needs-you inbox's own items and the decisions on approvals.

// An inbox item other than a pending approval (those are derived from the approvals themselves).
export interface NeedsYouRecord {
  id: string;
  workspaceId: string;
  kind: string;
  targetId: string;
  priority: "critical" | "high" | "normal";
  title: string;
  detail: string;
  link: string;
  createdAt: string;
  actions: string[];
}

// How an approval was decided. Only the names of attached secrets are kept, never their values.
export interface ApprovalDecisionRecord {
  approvalId: string;
  decision: "approve" | "deny";
  note: string;
  secretNames: string[];
  decidedBy: string;
  decidedAt: string;
}

// A task marked done: who finished it and when (the analytics history).
export interface CompletionRecord {
  workspaceId: string;
  taskId: string;
  title: string;
  // The member who completed it.
  memberId: string;
  ts: string;
}

// One Markdown skill of an agent; `version` counts its writes.
export interface SkillRecord {
  name: string;
  markdown: string;
  version: number;
  updatedAt: string;
}
