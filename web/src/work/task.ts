/** A task's verification by the gate; `verdict` "pass" means it passed. */
export interface Verification {
  verdict: string;
  score: number | null;
  rationale: string;
}

/** A work item of the board, as the server sends it. */
export interface Task {
  id: string;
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
  verification: Verification | null;
  blockedBy: string[];
  subtaskCount: number;
  commentCount: number;
  linkCount: number;
  createdAt: string;
  updatedAt: string;
}

/** A link from one task to another; links made here are "relates". */
export interface TaskLink {
  id: string;
  kind: string;
  linkedTaskId: string;
  linked?: { title?: string } | null;
}

/** One comment of a task's thread. */
export interface TaskComment {
  id: string;
  memberId: string;
  bodyMd: string;
  ts: string;
  attachmentsJson?: unknown[] | null;
}

/** One entry of a task's activity log. */
export interface TaskActivity {
  id: string;
  kind: string;
  payload: Record<string, unknown> | null;
  actorMemberId: string;
  ts: string;
}

/** The reply of GET "/tasks/<id>". */
export interface TaskDetail {
  task: Task;
  subtasks: Task[];
  comments: TaskComment[];
  activity: TaskActivity[];
  links: TaskLink[];
}
