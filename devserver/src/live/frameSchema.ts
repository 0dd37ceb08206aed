// Field tables of the binary frame: the outer message carries the cursor in field 1 and one body
// field whose number names the event type. Every event without a compact body, or whose keys the
// compact body cannot carry exactly, travels as JSON in the generic body.

export type FieldKind =
  | "string"
  | "varint"
  // A varint whose key exists only when the field was sent (a message's `seq`).
  | "presentVarint"
  | "flag"
  // ISO-8601 text on the JSON side, milliseconds since the epoch on the wire.
  | "time"
  | "strings"
  // A list sent as JSON text (a message's attachments and reactions).
  | "jsonList"
  | "presence"
  | "message"
  | "resumeInfo";

export interface FieldSpec {
  no: number;
  key: string;
  kind: FieldKind;
  optional?: true;
}

export const CURSOR_FIELD = 1;
export const GENERIC_BODY = 99;
export const GENERIC_TYPE_FIELD = 1;
export const GENERIC_JSON_FIELD = 2;

export const presenceCodes: Readonly<Record<string, number>> = {
  online: 1,
  away: 2,
  busy: 3,
  working: 4,
  idle: 5,
  offline: 6,
};

export const resumeInfoFields: readonly FieldSpec[] = [
  { no: 1, key: "v", kind: "varint" },
  { no: 2, key: "resume", kind: "flag" },
  { no: 3, key: "workspaceId", kind: "string" },
  { no: 4, key: "cursor", kind: "string", optional: true },
];

export const messageFields: readonly FieldSpec[] = [
  { no: 1, key: "id", kind: "string" },
  { no: 2, key: "conversationId", kind: "string" },
  { no: 3, key: "memberId", kind: "string" },
  { no: 4, key: "parentId", kind: "string", optional: true },
  { no: 5, key: "bodyMd", kind: "string" },
  { no: 6, key: "attachmentsJson", kind: "jsonList" },
  { no: 7, key: "mentions", kind: "strings" },
  { no: 8, key: "ts", kind: "time" },
  { no: 9, key: "reactions", kind: "jsonList" },
  { no: 10, key: "replyCount", kind: "varint" },
  { no: 11, key: "seq", kind: "presentVarint" },
];

export interface BodySpec {
  no: number;
  fields: readonly FieldSpec[];
}

const s = (no: number, key: string): FieldSpec => ({ no, key, kind: "string" });
const optionalString = (no: number, key: string): FieldSpec => ({ no, key, kind: "string", optional: true });

export const bodySpecs: ReadonlyMap<string, BodySpec> = new Map<string, BodySpec>([
  [
    "hello",
    {
      no: 10,
      fields: [
        s(1, "memberId"),
        s(2, "userId"),
        { no: 3, key: "subscribedConversations", kind: "strings" },
        { no: 4, key: "rt", kind: "resumeInfo", optional: true },
      ],
    },
  ],
  ["resume.ok", { no: 11, fields: [{ no: 1, key: "replayed", kind: "varint" }, s(2, "cursor")] }],
  ["resume.resync", { no: 12, fields: [s(1, "reason"), optionalString(2, "cursor")] }],
  ["ping", { no: 13, fields: [] }],
  ["message.new", { no: 20, fields: [s(1, "conversationId"), { no: 2, key: "message", kind: "message" }] }],
  [
    "message.edited",
    {
      no: 21,
      fields: [s(1, "conversationId"), s(2, "messageId"), s(3, "bodyMd"), { no: 4, key: "editedAt", kind: "time" }],
    },
  ],
  ["message.deleted", { no: 22, fields: [s(1, "conversationId"), s(2, "messageId")] }],
  [
    "reaction.toggled",
    {
      no: 23,
      fields: [s(1, "conversationId"), s(2, "messageId"), s(3, "memberId"), s(4, "emoji"), { no: 5, key: "added", kind: "flag" }],
    },
  ],
  ["typing", { no: 24, fields: [s(1, "conversationId"), s(2, "memberId")] }],
  ["presence.update", { no: 25, fields: [s(1, "memberId"), { no: 2, key: "status", kind: "presence" }] }],
  [
    "conversation.read",
    {
      no: 26,
      fields: [
        s(1, "conversationId"),
        s(2, "memberId"),
        { no: 3, key: "lastReadAt", kind: "time", optional: true },
        { no: 4, key: "unread", kind: "flag" },
      ],
    },
  ],
  [
    "agent.run.started",
    {
      no: 27,
      fields: [
        optionalString(1, "conversationId"),
        s(2, "agentId"),
        optionalString(3, "agentName"),
        optionalString(4, "agentHandle"),
        s(5, "runId"),
        s(6, "trigger"),
      ],
    },
  ],
  ["agent.run.finished", { no: 28, fields: [optionalString(1, "conversationId"), s(2, "agentId"), s(3, "runId"), s(4, "status")] }],
]);
