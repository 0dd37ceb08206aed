import { isJsonObject, optionalTimeAt, tableBody, timeAt, type BodyDecoder } from "./bodyCodec.ts";
import { CodecError } from "./codecError.ts";
import type { HelloResume, LiveEvent, LiveEventMap, LiveEventType, PresenceStatus } from "./events.ts";
import { fieldTable, flagAt, numberAt, optionalStringAt, stringAt, stringsAt } from "./fields.ts";
import { readMessageNew } from "./messageBody.ts";

type EventBody<T extends LiveEventType> = BodyDecoder<LiveEventMap[T]>;

const PRESENCE_STATUSES: readonly (PresenceStatus | null)[] = [null, "online", "away", "busy", "working", "idle", "offline"];

const helloResume: BodyDecoder<HelloResume> = tableBody(fieldTable({ 1: "v", 2: "v", 3: "s", 4: "s" }), (v) => ({
  v: numberAt(v, 1),
  resume: flagAt(v, 2),
  workspaceId: stringAt(v, 3),
  cursor: optionalStringAt(v, 4),
}));

const hello: EventBody<"hello"> = tableBody(
  fieldTable({ 1: "s", 2: "s", 3: "rs", 4: "m" }),
  (v) => ({
    type: "hello",
    memberId: stringAt(v, 1),
    userId: stringAt(v, 2),
    subscribedConversations: stringsAt(v, 3),
    rt: (v[4] as HelloResume | undefined) ?? null,
  }),
  (_field, reader) => helloResume(reader),
);

const resumeOk: EventBody<"resume.ok"> = tableBody(fieldTable({ 1: "v", 2: "s" }), (v) => ({
  type: "resume.ok",
  replayed: numberAt(v, 1),
  cursor: stringAt(v, 2),
}));

const resumeResync: EventBody<"resume.resync"> = tableBody(fieldTable({ 1: "s", 2: "s" }), (v) => ({
  type: "resume.resync",
  reason: stringAt(v, 1),
  cursor: optionalStringAt(v, 2),
}));

const ping: EventBody<"ping"> = tableBody(fieldTable({}), () => ({ type: "ping" }));

const messageEdited: EventBody<"message.edited"> = tableBody(fieldTable({ 1: "s", 2: "s", 3: "s", 4: "v" }), (v) => ({
  type: "message.edited",
  conversationId: stringAt(v, 1),
  messageId: stringAt(v, 2),
  bodyMd: stringAt(v, 3),
  editedAt: timeAt(v, 4),
}));

const messageDeleted: EventBody<"message.deleted"> = tableBody(fieldTable({ 1: "s", 2: "s" }), (v) => ({
  type: "message.deleted",
  conversationId: stringAt(v, 1),
  messageId: stringAt(v, 2),
}));

const reactionToggled: EventBody<"reaction.toggled"> = tableBody(fieldTable({ 1: "s", 2: "s", 3: "s", 4: "s", 5: "v" }), (v) => ({
  type: "reaction.toggled",
  conversationId: stringAt(v, 1),
  messageId: stringAt(v, 2),
  memberId: stringAt(v, 3),
  emoji: stringAt(v, 4),
  added: flagAt(v, 5),
}));

const typing: EventBody<"typing"> = tableBody(fieldTable({ 1: "s", 2: "s" }), (v) => ({
  type: "typing",
  conversationId: stringAt(v, 1),
  memberId: stringAt(v, 2),
}));

const presenceUpdate: EventBody<"presence.update"> = tableBody(fieldTable({ 1: "s", 2: "v" }), (v) => ({
  type: "presence.update",
  memberId: stringAt(v, 1),
  status: PRESENCE_STATUSES[numberAt(v, 2)] ?? null,
}));

const conversationRead: EventBody<"conversation.read"> = tableBody(fieldTable({ 1: "s", 2: "s", 3: "v", 4: "v" }), (v) => ({
  type: "conversation.read",
  conversationId: stringAt(v, 1),
  memberId: stringAt(v, 2),
  lastReadAt: optionalTimeAt(v, 3),
  unread: flagAt(v, 4),
}));

const agentRunStarted: EventBody<"agent.run.started"> = tableBody(fieldTable({ 1: "s", 2: "s", 3: "s", 4: "s", 5: "s", 6: "s" }), (v) => ({
  type: "agent.run.started",
  conversationId: optionalStringAt(v, 1),
  agentId: stringAt(v, 2),
  agentName: optionalStringAt(v, 3),
  agentHandle: optionalStringAt(v, 4),
  runId: stringAt(v, 5),
  trigger: stringAt(v, 6),
}));

const agentRunFinished: EventBody<"agent.run.finished"> = tableBody(fieldTable({ 1: "s", 2: "s", 3: "s", 4: "s" }), (v) => ({
  type: "agent.run.finished",
  conversationId: optionalStringAt(v, 1),
  agentId: stringAt(v, 2),
  runId: stringAt(v, 3),
  status: stringAt(v, 4),
}));

/** Any other event: field 2 is the JSON text of the whole event object. */
const generic: BodyDecoder<LiveEvent> = tableBody(fieldTable({ 1: "s", 2: "s" }), (v) => {
  let event: unknown;
  try {
    event = JSON.parse(stringAt(v, 2));
  } catch {
    throw new CodecError("bad_json", "generic event carries invalid JSON");
  }
  if (!isJsonObject(event)) throw new CodecError("bad_json", "generic event is not an object");
  return event as LiveEvent;
});

/** Body decoders by the outer frame's field number. */
export const BODY_DECODERS: Readonly<Record<number, BodyDecoder<LiveEvent>>> = {
  10: hello,
  11: resumeOk,
  12: resumeResync,
  13: ping,
  20: readMessageNew,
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
