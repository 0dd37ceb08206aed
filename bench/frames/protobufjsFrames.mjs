// The same frames described to protobufjs as a reflection schema. Types built
// from JSON follow proto3 rules, so strings are checked to be UTF-8 as ours are.
import protobuf from "protobufjs";

// Timestamps and sequence numbers decode to plain numbers, as in our decoder,
// instead of Long objects.
protobuf.util.Long = null;
protobuf.configure();

const schema = {
  nested: {
    live: {
      nested: {
        Message: {
          fields: {
            id: { type: "string", id: 1 },
            conversationId: { type: "string", id: 2 },
            memberId: { type: "string", id: 3 },
            parentId: { type: "string", id: 4 },
            bodyMd: { type: "string", id: 5 },
            attachmentsJson: { type: "string", id: 6 },
            mentions: { rule: "repeated", type: "string", id: 7 },
            ts: { type: "int64", id: 8 },
            reactions: { type: "string", id: 9 },
            replyCount: { type: "uint32", id: 10 },
            seq: { type: "uint64", id: 11 },
          },
        },
        MessageNew: {
          fields: {
            conversationId: { type: "string", id: 1 },
            message: { type: "Message", id: 2 },
          },
        },
        Frame: {
          fields: {
            cursor: { type: "string", id: 1 },
            messageNew: { type: "MessageNew", id: 20 },
          },
        },
      },
    },
  },
};

export const FrameType = protobuf.Root.fromJSON(schema).resolveAll().lookupType("live.Frame");

/**
 * Where the string fields of an encoded message lie, as start and end offsets
 * in wire order: the bytes protobufjs turns into strings.
 */
export function stringSpans(
  bytes, type = FrameType, reader = protobuf.Reader.create(bytes), end = bytes.length, spans = [],
) {
  while (reader.pos < end) {
    const tag = reader.uint32();
    const field = type.fieldsById[tag >>> 3];
    if (field === undefined || (tag & 7) !== 2) {
      reader.skipType(tag & 7);
      continue;
    }
    const stop = reader.uint32() + reader.pos;
    if (field.type === "string") spans.push(reader.pos, stop);
    else stringSpans(bytes, field.resolvedType, reader, stop, spans);
    reader.pos = stop;
  }
  return spans;
}

/** Decodes the strings at `spans` with protobufjs's own strict UTF-8 reader, and nothing else. */
export function decodeStrings(bytes, spans) {
  let last = "";
  for (let k = 0; k < spans.length; k += 2) last = protobuf.util.utf8.readStrict(bytes, spans[k], spans[k + 1]);
  return last;
}

function jsonList(text) {
  return text === "" || text === "[]" ? [] : JSON.parse(text);
}

/**
 * protobufjs output turned into the event object our decoder gives, with the
 * same time formatting and list parsing: what a client built on protobufjs
 * would have to do on top of decoding.
 */
export function toEvent(frame, msToIso) {
  const body = frame.messageNew;
  const m = body.message;
  const message = {
    id: m.id,
    conversationId: m.conversationId,
    memberId: m.memberId,
    parentId: m.parentId === "" ? null : m.parentId,
    bodyMd: m.bodyMd,
    attachmentsJson: jsonList(m.attachmentsJson),
    mentions: m.mentions,
    ts: msToIso(m.ts),
    reactions: jsonList(m.reactions),
    replyCount: m.replyCount,
  };
  if (Object.hasOwn(m, "seq")) message.seq = m.seq;
  const event = { type: "message.new", conversationId: body.conversationId, message };
  if (frame.cursor !== "") event._c = frame.cursor;
  return event;
}
