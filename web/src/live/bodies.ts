import {
  decodeBody,
  isJsonObject,
  optionalTimeAt,
  timeAt,
  type BodyCodec,
  type EventCodec,
} from "./bodyCodec.ts";
import { CodecError } from "./codecError.ts";
import type { HelloResume, LiveEvent, Message, PresenceStatus } from "./events.ts";
import { fieldTable, flagAt, numberAt, optionalStringAt, stringAt, stringsAt } from "./fields.ts";
import { messageBody } from "./messageBody.ts";

const PRESENCE_STATUSES: readonly (PresenceStatus | null)[] = [
  null, "online", "away", "busy", "working", "idle", "offline",
];

const helloResume: BodyCodec<HelloResume> = {
  fields: fieldTable({ 1: "v", 2: "v", 3: "s", 4: "s" }),
  build: (v) => ({
    v: numberAt(v, 1),
    resume: flagAt(v, 2),
    workspaceId: stringAt(v, 3),
    cursor: optionalStringAt(v, 4),
  }),
};

const hello: EventCodec<"hello"> = {
  fields: fieldTable({ 1: "s", 2: "s", 3: "rs", 4: "m" }),
  onMessage: (_field, reader) => decodeBody(helloResume, reader),
  build: (v) => ({
    type: "hello",
    memberId: stringAt(v, 1),
    userId: stringAt(v, 2),
    subscribedConversations: stringsAt(v, 3),
    rt: (v[4] as HelloResume | undefined) ?? null,
  }),
};

const resumeOk: EventCodec<"resume.ok"> = {
  fields: fieldTable({ 1: "v", 2: "s" }),
  build: (v) => ({ type: "resume.ok", replayed: numberAt(v, 1), cursor: stringAt(v, 2) }),
};

const resumeResync: EventCodec<"resume.resync"> = {
  fields: fieldTable({ 1: "s", 2: "s" }),
  build: (v) => ({ type: "resume.resync", reason: stringAt(v, 1), cursor: optionalStringAt(v, 2) }),
};

const ping: EventCodec<"ping"> = { fields: fieldTable({}), build: () => ({ type: "ping" }) };

const messageNew: EventCodec<"message.new"> = {
  fields: fieldTable({ 1: "s", 2: "m" }),
  onMessage: (_field, reader) => decodeBody(messageBody, reader),
  build: (v) => ({
    type: "message.new",
    conversationId: stringAt(v, 1),
    // An absent sub-message reads as one with every field absent.
    message: (v[2] as Message | undefined) ?? messageBody.build([]),
  }),
};

const messageEdited: EventCodec<"message.edited"> = {
  fields: fieldTable({ 1: "s", 2: "s", 3: "s", 4: "v" }),
  build: (v) => ({
    type: "message.edited",
    conversationId: stringAt(v, 1),
    messageId: stringAt(v, 2),
    bodyMd: stringAt(v, 3),
    editedAt: timeAt(v, 4),
  }),
};

const messageDeleted: EventCodec<"message.deleted"> = {
  fields: fieldTable({ 1: "s", 2: "s" }),
  build: (v) => ({
    type: "message.deleted",
    conversationId: stringAt(v, 1),
    messageId: stringAt(v, 2),
  }),
};

const reactionToggled: EventCodec<"reaction.toggled"> = {
  fields: fieldTable({ 1: "s", 2: "s", 3: "s", 4: "s", 5: "v" }),
  build: (v) => ({
    type: "reaction.toggled",
    conversationId: stringAt(v, 1),
    messageId: stringAt(v, 2),
    memberId: stringAt(v, 3),
    emoji: stringAt(v, 4),
    added: flagAt(v, 5),
  }),
};

const typing: EventCodec<"typing"> = {
  fields: fieldTable({ 1: "s", 2: "s" }),
  build: (v) => ({ type: "typing", conversationId: stringAt(v, 1), memberId: stringAt(v, 2) }),
};

const presenceUpdate: EventCodec<"presence.update"> = {
  fields: fieldTable({ 1: "s", 2: "v" }),
  build: (v) => ({
    type: "presence.update",
    memberId: stringAt(v, 1),
    status: PRESENCE_STATUSES[numberAt(v, 2)] ?? null,
  }),
};

const conversationRead: EventCodec<"conversation.read"> = {
  fields: fieldTable({ 1: "s", 2: "s", 3: "v", 4: "v" }),
  build: (v) => ({
    type: "conversation.read",
    conversationId: stringAt(v, 1),
    memberId: stringAt(v, 2),
    lastReadAt: optionalTimeAt(v, 3),
    unread: flagAt(v, 4),
  }),
};

const agentRunStarted: EventCodec<"agent.run.started"> = {
  fields: fieldTable({ 1: "s", 2: "s", 3: "s", 4: "s", 5: "s", 6: "s" }),
  build: (v) => ({
    type: "agent.run.started",
    conversationId: optionalStringAt(v, 1),
    agentId: stringAt(v, 2),
    agentName: optionalStringAt(v, 3),
    agentHandle: optionalStringAt(v, 4),
    runId: stringAt(v, 5),
    trigger: stringAt(v, 6),
  }),
};

const agentRunFinished: EventCodec<"agent.run.finished"> = {
  fields: fieldTable({ 1: "s", 2: "s", 3: "s", 4: "s" }),
  build: (v) => ({
    type: "agent.run.finished",
    conversationId: optionalStringAt(v, 1),
    agentId: stringAt(v, 2),
    runId: stringAt(v, 3),
    status: stringAt(v, 4),
  }),
};

/** Any other event: field 2 is the JSON text of the whole event object. */
const generic: BodyCodec<LiveEvent> = {
  fields: fieldTable({ 1: "s", 2: "s" }),
  build: (v) => {
    let event: unknown;
    try {
      event = JSON.parse(stringAt(v, 2));
    } catch {
      throw new CodecError("bad_json", "generic event carries invalid JSON");
    }
    if (!isJsonObject(event)) throw new CodecError("bad_json", "generic event is not an object");
    return event as LiveEvent;
  },
};

/** Body codecs by the outer frame's field number. */
export const BODY_CODECS: Readonly<Record<number, BodyCodec<LiveEvent>>> = {
  10: hello,
  11: resumeOk,
  12: resumeResync,
  13: ping,
  20: messageNew,
  21: messageEdited,
  22: messageDeleted,
  23: reactionToggled,
  24: typing,
  25: presenceUpdate,
  26: conversationRead,
  27: agentRunStarted,
  28: agentRunFinished,
  99: generic,
};
