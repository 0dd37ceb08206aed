import { parseJsonList } from "./bodyCodec.ts";
import type { LiveEventMap, Message } from "./events.ts";
import { skipOtherField } from "./fields.ts";
import { ProtoReader } from "./protoReader.ts";
import { msToIso } from "./time.ts";

// "message.new" is most of the traffic, so its two messages are read by hand
// instead of through a field table: one switch over whole tags (field number
// × 8 + wire type, 0 for a varint, 2 for a string or sub-message) into local
// values, and the object built whole at the end. The rules stay those of a
// table: the last string or number wins, mentions collect in order, unknown
// fields are skipped, and a known field with another wire type is refused.

/** The message inside "message.new". */
function readMessage(reader: ProtoReader): Message {
  let id = "";
  let conversationId = "";
  let memberId = "";
  let parentId: string | null = null;
  let bodyMd = "";
  let attachmentsText = "";
  const mentions: string[] = [];
  let ts = 0;
  let reactionsText = "";
  let replyCount = 0;
  let seq: number | undefined;
  while (!reader.exhausted) {
    const tag = reader.tag();
    switch (tag) {
      case 0x0a:
        id = reader.string();
        break;
      case 0x12:
        conversationId = reader.string();
        break;
      case 0x1a:
        memberId = reader.string();
        break;
      case 0x22:
        parentId = reader.string();
        break;
      case 0x2a:
        bodyMd = reader.string();
        break;
      case 0x32:
        attachmentsText = reader.string();
        break;
      case 0x3a:
        mentions.push(reader.string());
        break;
      case 0x40:
        ts = reader.varint();
        break;
      case 0x4a:
        reactionsText = reader.string();
        break;
      case 0x50:
        replyCount = reader.varint();
        break;
      case 0x58:
        seq = reader.varint();
        break;
      default:
        skipOtherField(reader, tag, 11);
    }
  }
  const attachmentsJson = parseJsonList(attachmentsText);
  const time = msToIso(ts);
  const reactions = parseJsonList(reactionsText);
  // Only a message that carried a sequence number has the key. Each shape is
  // built whole: adding the key afterwards would change the object's layout
  // on nearly every message.
  return seq === undefined
    ? { id, conversationId, memberId, parentId, bodyMd, attachmentsJson, mentions, ts: time, reactions, replyCount }
    : { id, conversationId, memberId, parentId, bodyMd, attachmentsJson, mentions, ts: time, reactions, replyCount, seq };
}

/** The body of "message.new": 1 the conversation, 2 the message. */
export function readMessageNew(reader: ProtoReader): LiveEventMap["message.new"] {
  let conversationId = "";
  let message: Message | undefined;
  while (!reader.exhausted) {
    const tag = reader.tag();
    if (tag === 0x0a) conversationId = reader.string();
    else if (tag === 0x12) message = reader.message(readMessage);
    else skipOtherField(reader, tag, 2);
  }
  // An absent message reads as one with every field absent.
  return {
    type: "message.new",
    conversationId,
    message: message ?? readMessage(new ProtoReader(new Uint8Array(0))),
  };
}
