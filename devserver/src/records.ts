// The in-memory records. JSON replies are built from these; keys follow the client's camelCase.

export interface Workspace {
  id: string;
  name: string;
  mission?: string;
  budgetUsdMonth?: number | null;
}

export interface UserRecord {
  id: string;
  email: string;
  name: string;
  handle: string;
  avatarColor: string;
  statusEmoji: string | null;
  statusText: string | null;
  statusExpiresAt: string | null;
  // The profile photo's file path; absent without one.
  avatarUrl?: string | null;
  passwordSalt: Buffer;
  passwordHash: Buffer;
}

export type WorkspaceRole = "admin" | "member";

// One seat in a workspace: a person (`userId`) or an agent (`agentId`).
export interface MemberRecord {
  memberId: string;
  workspaceId: string;
  kind: "user" | "agent";
  userId: string | null;
  agentId: string | null;
  role: WorkspaceRole;
}

export interface AgentRecord {
  id: string;
  workspaceId: string;
  name: string;
  handle: string;
  title: string;
  agentKind: string;
  adapter: string;
  model: string;
  status: string;
  brief: string;
  avatarColor: string;
}

export interface ConversationRecord {
  id: string;
  workspaceId: string;
  kind: "channel" | "dm";
  name: string;
  topic: string;
  archived: boolean;
  members: { memberId: string; role: "admin" | "member" }[];
}

export interface Attachment {
  key: string;
  name: string;
  size: number;
  contentType: string;
  url: string;
}

export interface Reaction {
  emoji: string;
  memberId: string;
}

export interface MessageRecord {
  id: string;
  conversationId: string;
  memberId: string;
  parentId: string | null;
  bodyMd: string;
  attachmentsJson: Attachment[];
  mentions: string[];
  ts: string;
  reactions: Reaction[];
  replyCount: number;
  seq: number;
  editedAt: string | null;
  deletedAt: string | null;
  pinnedAt: string | null;
  pinnedBy: string | null;
}

// A member's own view of one conversation.
export interface ReadState {
  lastReadSeq: number;
  muted: boolean;
}

export interface StoredFile {
  id: string;
  workspaceId: string;
  name: string;
  contentType: string;
  data: Buffer;
  url: string;
}

export interface TaskRecord {
  id: string;
  workspaceId: string;
  title: string;
  bodyMd: string | null;
  status: string;
  position: number;
  parentId: string | null;
  goalId: string | null;
  assignees: string[];
  labels: string[];
  dueAt: string | null;
  progress: number;
  verification: { verdict: string; score: number | null; rationale: string } | null;
  blockedBy: string[];
  subtaskCount: number;
  commentCount: number;
  linkCount: number;
  createdAt: string;
  updatedAt: string;
  comments: TaskCommentRecord[];
  links: TaskLinkRecord[];
  activity: TaskActivityRecord[];
}

export interface TaskCommentRecord {
  id: string;
  memberId: string;
  bodyMd: string;
  mentions: string[];
  attachmentsJson: Attachment[];
  ts: string;
}

export interface TaskLinkRecord {
  id: string;
  kind: string;
  linkedTaskId: string;
}

export interface TaskActivityRecord {
  id: string;
  kind: string;
  payload: Record<string, unknown>;
  actorMemberId: string;
  ts: string;
}

// One column of the board when the workspace defines its own.
export interface BoardStageRecord {
  workspaceId: string;
  stage: string;
  title: string;
  position: number;
  // What the stage's agent run is told, the evidence it needs to enter and leave, and where it goes next.
  instructions: string;
  entryRulesJson: Record<string, unknown>;
  exitRulesJson: Record<string, unknown>;
  agentId: string | null;
  skill: string | null;
  verification: "none" | "artifact" | "judge" | "human";
  escalationMemberId: string | null;
  nextStage: string | null;
}

// How goals get planned: by the server on creation ("auto") or only on request, and a failure
// the next plan request answers with (set by the test controls).
export interface PlanningSettings {
  autoPlan: string;
  failNext: string | null;
}

export interface ArtifactRecord {
  id: string;
  taskId: string;
  name: string;
  contentType: string;
  size: number;
  version: number;
  createdBy: string;
  createdByHandle: string;
  url: string;
  createdAt: string;
}

export interface GoalRecord {
  id: string;
  workspaceId: string;
  title: string;
  bodyMd: string;
  kind: "goal" | "project";
  status: string;
  parentGoalId: string | null;
  lastPlanError: string;
  taskCounts: { total: number; done: number };
}

export interface NotificationRecord {
  id: string;
  memberId: string;
  kind: string;
  title: string;
  body: string;
  link: string;
  conversationId: string | null;
  taskId: string | null;
  readAt: string | null;
  createdAt: string;
}

export interface ApprovalRecord {
  id: string;
  workspaceId: string;
  agentId: string;
  scope: string;
  action: string;
  payloadJson: Record<string, unknown>;
  status: string;
  expiresAt: string | null;
  createdAt: string;
}

// An invitation into a workspace for one e-mail address; its token is kept only as a digest.
export interface InviteRecord {
  workspaceId: string;
  email: string;
  expiresAt: number;
  acceptedAt: number | null;
}
