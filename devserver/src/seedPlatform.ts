import { isoAt } from "./clock.ts";
import { filePath } from "./routes/files.ts";
import type { Store } from "./store.ts";

const MINUTE = 60 * 1000;

const PRICING_PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Competitor pricing</title></head>
<body><h1>Competitor pricing</h1><table><tr><th>Plan</th><th>Per seat</th></tr>
<tr><td>Team</td><td>$8</td></tr><tr><td>Business</td><td>$15</td></tr></table></body></html>
`;

// Deliverables of the finished pricing task: an HTML page that can become an app preview and a PDF that cannot.
function seedDeliverables(store: Store, workspaceId: string, now: number): void {
  const files = [
    { id: "art_pricing_html", name: "pricing-table.html", contentType: "text/html", data: Buffer.from(PRICING_PAGE) },
    { id: "art_pricing_pdf", name: "pricing-summary.pdf", contentType: "application/pdf", data: Buffer.from("%PDF-1.4\n%%EOF\n") },
  ];
  for (const file of files) {
    const url = filePath(file.id, file.name);
    store.files.set(file.id, { ...file, workspaceId, url });
    store.artifacts.set(file.id, {
      id: file.id,
      taskId: "task_pricing",
      name: file.name,
      contentType: file.contentType,
      size: file.data.length,
      version: 1,
      createdBy: "m_scout",
      createdByHandle: "scout",
      url,
      createdAt: isoAt(now - 90 * MINUTE),
    });
  }
}

const STAGES = [
  { stage: "backlog", title: "Backlog", nextStage: "in_progress", verification: "none" },
  { stage: "in_progress", title: "In progress", nextStage: "review", verification: "none" },
  { stage: "blocked", title: "Blocked", nextStage: "in_progress", verification: "none" },
  { stage: "review", title: "Review", nextStage: "done", verification: "judge" },
  { stage: "done", title: "Done", nextStage: null, verification: "none" },
] as const;

// The board's columns as executable stages; review is judged and needs a deliverable to leave.
function seedStages(store: Store, workspaceId: string): void {
  STAGES.forEach((entry, index) => {
    store.boardStages.push({
      ...entry,
      workspaceId,
      position: index + 1,
      instructions: entry.stage === "review" ? "Check the deliverable against the task's acceptance notes." : "",
      entryRulesJson: entry.stage === "in_progress" ? { requireAssignee: true } : {},
      exitRulesJson: entry.stage === "review" ? { requireArtifact: true, requireVerification: true } : {},
      agentId: entry.stage === "review" ? "ag_quill" : null,
      skill: entry.stage === "review" ? "release-review" : null,
      escalationMemberId: entry.stage === "review" ? "m_ada" : null,
    });
  });
}

function seedAdministration(store: Store, workspaceId: string, now: number): void {
  const admin = store.platformAdmin;
  admin.blueprints.set("bp_research", {
    id: "bp_research",
    workspaceId,
    name: "Research pod",
    version: 1,
    description: "A research agent with its reading skill and a private findings channel.",
    definitionJson: {
      agents: [
        { name: "Scout", handle: "scout", title: "Research agent", agentKind: "claude", model: "", brief: "Finds and summarises sources." },
      ],
      skills: [{ agentHandle: "scout", name: "source-review", markdown: "Read each source and note its claims." }],
      channels: [{ name: "findings", topic: "What the research turned up" }],
      workflows: [],
    },
    createdAt: isoAt(now - 3 * 24 * 60 * MINUTE),
  });
  admin.agentRuns.set("run_scout_pricing", {
    id: "run_scout_pricing",
    workspaceId,
    agentId: "ag_scout",
    name: "Scout: competitor pricing research",
    status: "running",
    currentStateId: "reading_sources",
  });
  admin.agentRuns.set("run_quill_notes", {
    id: "run_quill_notes",
    workspaceId,
    agentId: "ag_quill",
    name: "Quill: beta release notes",
    status: "waiting",
    waitKind: "human",
    currentStateId: "review_draft",
  });
  admin.enterprise.set(workspaceId, {
    retentionDays: 365,
    dataResidency: "eu-west",
    roles: [],
    serviceAccounts: [
      {
        id: "sa_backup",
        name: "Nightly backup",
        scopes: ["workspace.read"],
        tokenDigest: "",
        revokedAt: null,
        createdAt: isoAt(now - 7 * 24 * 60 * MINUTE),
      },
      {
        id: "sa_old_ci",
        name: "Old CI",
        scopes: ["workflows.run"],
        tokenDigest: "",
        revokedAt: isoAt(now - 24 * 60 * MINUTE),
        createdAt: isoAt(now - 30 * 24 * 60 * MINUTE),
      },
    ],
    sso: null,
  });
  admin.audit.push(
    {
      id: "aud_seed_1",
      workspaceId,
      at: isoAt(now - 24 * 60 * MINUTE),
      actor: "@ada",
      action: "service_account.revoked",
      target: "Old CI",
      detail: "",
    },
    {
      id: "aud_seed_2",
      workspaceId,
      at: isoAt(now - 60 * MINUTE),
      actor: "@ada",
      action: "governance.updated",
      target: workspaceId,
      detail: "retention 365; residency eu-west",
    },
  );
}

// The platform page's demo data.
export function seedPlatform(store: Store, workspaceId: string, now: number): void {
  seedDeliverables(store, workspaceId, now);
  seedStages(store, workspaceId);
  seedAdministration(store, workspaceId, now);
}
