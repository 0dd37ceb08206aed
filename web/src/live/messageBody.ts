import { jsonListAt, timeAt, type BodyCodec } from "./bodyCodec.ts";
import type { Message } from "./events.ts";
import { fieldTable, numberAt, optionalStringAt, stringAt, stringsAt } from "./fields.ts";

/** The message inside "message.new". */
export const messageBody: BodyCodec<Message> = {
  fields: fieldTable({
    1: "s", 2: "s", 3: "s", 4: "s", 5: "s", 6: "s", 7: "rs", 8: "v", 9: "s", 10: "v", 11: "v",
  }),
  build: (v) => {
    const decoded: Message = {
      id: stringAt(v, 1),
      conversationId: stringAt(v, 2),
      memberId: stringAt(v, 3),
      parentId: optionalStringAt(v, 4),
      bodyMd: stringAt(v, 5),
      attachmentsJson: jsonListAt(v, 6),
      mentions: stringsAt(v, 7),
      ts: timeAt(v, 8),
      reactions: jsonListAt(v, 9),
      replyCount: numberAt(v, 10),
    };
    // Only a message that carried a sequence number has the key.
    const seq = v[11];
    if (typeof seq === "number") decoded.seq = seq;
    return decoded;
  },
};
