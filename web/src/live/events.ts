/**
 * The live events the web client handles. Binary frames and JSON frames
 * decode to the same plain objects; keys not listed here pass through
 * untouched and are ignored by the client.
 */

/** A record the server sends whole (goal, task, comment, notification). */
export type ServerRecord = { [key: string]: unknown };

export type PresenceStatus = "online" | "away" | "busy" | "working" | "idle" | "offline";

/** A message as it arrives with "message.new". */
export interface Message {
  id: string;
  conversationId: string;
  memberId: string;
  parentId: string | null;
  bodyMd: string;
  /** Parsed from JSON text and used as it is, so not checked to be a list. */
  attachmentsJson: unknown;
  mentions: string[];
  /** ISO time; null when the server's time is outside years 0 to 9999. */
  ts: string | null;
  /** Parsed from JSON text and used as it is, so not checked to be a list. */
  reactions: unknown;
  replyCount: number;
  /** Absent when the server gave no sequence number. */
  seq?: number;
  editedAt?: string | null;
  deletedAt?: string | null;
  pinnedAt?: string | null;
  pinnedBy?: string | null;
}

/** The resume part of a hello. */
export interface HelloResume {
  v: number;
  resume: boolean;
  workspaceId: string;
  cursor: string | null;
}

export interface AgentRunSnapshot {
  runId: string;
  agentId: string;
  agentName: string | null;
  agentHandle: string | null;
  trigger: string;
  startedAt: string;
}

interface CatalogueKeys {
  hello: {
    memberId: string;
    userId: string;
    subscribedConversations: string[];
    rt?: HelloResume | null;
  };
  "resume.ok": { replayed: number; cursor: string };
  "resume.resync": { reason: string; cursor: string | null };
  ping: object;
  "message.new": { conversationId: string; message: Message };
  "message.edited": {
    conversationId: string;
    messageId: string;
    bodyMd: string;
    editedAt: string | null;
  };
  "message.deleted": { conversationId: string; messageId: string };
  "message.pinned": {
    conversationId: string;
    messageId: string;
    pinnedAt?: string | null;
    memberId?: string | null;
  };
  "reaction.toggled": {
    conversationId: string;
    messageId: string;
    memberId: string;
    emoji: string;
    added: boolean;
  };
  typing: { conversationId: string; memberId: string };
  "presence.update": { memberId: string; status: PresenceStatus | null };
  "conversation.read": {
    conversationId: string;
    memberId: string;
    lastReadAt: string | null;
    unread: boolean;
  };
  "membership.revoked": { scope: string };
  "agent.run.started": {
    conversationId: string | null;
    agentId: string;
    agentName: string | null;
    agentHandle: string | null;
    runId: string;
    trigger?: string;
  };
  "agent.run.finished": {
    runId: string;
    agentId?: string;
    status?: string;
    conversationId?: string | null;
    agentName?: string | null;
    agentHandle?: string | null;
    errors?: unknown[];
  };
  "agent.runs.snapshot": { runs?: AgentRunSnapshot[] };
  "goal.new": { goal: ServerRecord };
  "goal.updated": { goal?: ServerRecord };
  "goal.deleted": { goalId: string };
  "task.new": { task: ServerRecord };
  "task.updated": { task?: ServerRecord; taskId?: string };
  "task.deleted": { taskId: string };
  "task.comment.new": { taskId: string; comment: ServerRecord };
  "task.comment.deleted": { taskId: string; commentId: string };
  "task.assigned": { taskId: string };
  "task.unassigned": { taskId: string };
  "approval.new": object;
  "approval.decided": object;
  "notification.new": { notification: ServerRecord };
  /** null marks every notification read. */
  "notification.read": { notificationId: string | null };
}

export type LiveEventType = keyof CatalogueKeys;

/** The resume cursor, present when the frame carried one. */
interface Cursored {
  _c?: string;
}

/** Each handled event type with its full event shape. */
export type LiveEventMap = {
  [T in LiveEventType]: { type: T } & CatalogueKeys[T] & Cursored;
};

export type KnownLiveEvent = LiveEventMap[LiveEventType];

/** An event of a type the client does not handle; delivered and ignored. */
export interface OtherLiveEvent extends Cursored {
  type: string;
  [key: string]: unknown;
}

export type LiveEvent = KnownLiveEvent | OtherLiveEvent;

/** Narrows an event by its type (a plain `type` comparison keeps OtherLiveEvent). */
export function isLiveEvent<T extends LiveEventType>(event: LiveEvent, type: T): event is LiveEventMap[T] {
  return event.type === type;
}
