import type { ServerRecord } from "../live/events.ts";

/**
 * The shapes of the people, work and notification replies as far as the
 * shared caches read them; every other key passes through untouched for the
 * screens that define the full records.
 */

/** A record with an id (task, goal, comment, notification). */
export interface IdRecord extends ServerRecord {
  id: string;
}

/** The custom-status fields of member and user records. */
export interface StatusFields {
  statusEmoji?: string | null;
  statusText?: string | null;
  statusExpiresAt?: string | null;
}

/** A person or agent of GET "/members". */
export interface MemberRecord extends ServerRecord, StatusFields {
  memberId: string;
  name?: string | null;
  handle?: string | null;
  /** "user" or "agent". */
  kind?: string;
}

/** The reply of GET "/members". */
export interface MembersReply extends ServerRecord {
  humans: MemberRecord[];
  agents: MemberRecord[];
}

/** One member of the reporting lines of GET "/org". */
export interface OrgNodeRecord {
  memberId: string;
  name: string;
  handle: string;
  title?: string | null;
  kind: "user" | "agent";
  status?: string | null;
  avatarColor?: string | null;
  /** The manager's member id; null at the top. */
  reportsTo: string | null;
}

/** The reply of GET "/org". */
export interface OrgChart {
  nodes: OrgNodeRecord[];
}

/** The drained task list. */
export interface TaskList {
  tasks: IdRecord[];
}

/** The reply of GET "/tasks/{id}". */
export interface TaskDetail extends IdRecord {
  comments: IdRecord[];
}

/** The drained goals list with the auto-planning setting of its last page. */
export interface GoalList {
  goals: IdRecord[];
  autoPlan: unknown;
}

export interface NotificationRecord extends IdRecord {
  conversationId?: string | null;
  /** ISO time; null while unread. */
  readAt?: string | null;
}

/** The reply of GET "/notifications?limit=30", newest first. */
export interface NotificationList extends ServerRecord {
  notifications: NotificationRecord[];
  hasMore: boolean;
  nextBefore: string | null;
}

/** Whether a live event's record can be folded into a list (it has a text id). */
export function hasId(value: unknown): value is IdRecord {
  return typeof value === "object" && value !== null && typeof (value as { id?: unknown }).id === "string";
}
