// A record of the decision memory; a corrected one stays, with a status other than "active".
export interface DecisionRecord {
  id: string;
  workspaceId: string;
  kind: string;
  title: string;
  decision: string;
  rationale: string;
  alternativesJson: string[];
  provenanceJson: Record<string, unknown>;
  source: string;
  status: string;
  supersedes?: string;
}

// A provider pull or merge request attached to a channel; sync fills in what the provider reports.
export interface PrRoomRecord {
  id: string;
  workspaceId: string;
  title: string;
  provider: "github" | "gitlab";
  state: string;
  repository: string;
  prNumber: number;
  headRef: string;
  baseRef: string;
  conversationId: string;
  connectorId: string | null;
  diffJson: { path: string }[];
  checksJson: { name: string; status: string }[];
  reviewsJson: { reviewer: string; state: string }[];
  protectionJson: Record<string, unknown>;
  lastError?: string;
  url?: string;
}

export interface AppLogRecord {
  id: string;
  event: string;
  message: string;
  at: string;
}

// A task's HTML deliverable hosted as a preview; publishing it is a separate human decision.
export interface AppRecord {
  id: string;
  workspaceId: string;
  name: string;
  taskId: string;
  artifactId: string;
  artifactVersion: number;
  status: string;
  // The unguessable part of the preview's address: who holds the address may view the preview.
  previewToken: string;
  createdAt: string;
  // Newest first.
  logs: AppLogRecord[];
}
