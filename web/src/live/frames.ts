import { BODY_CODECS } from "./bodies.ts";
import { decodeBody, isJsonObject } from "./bodyCodec.ts";
import { CodecError } from "./codecError.ts";
import type { LiveEvent } from "./events.ts";
import { fieldTable, readFields, stringAt } from "./fields.ts";
import { ProtoReader } from "./protoReader.ts";

/** Field 1 is the resume cursor; every body field is a sub-message. */
const FRAME_FIELDS = fieldTable({
  1: "s",
  10: "m", 11: "m", 12: "m", 13: "m",
  20: "m", 21: "m", 22: "m", 23: "m", 24: "m", 25: "m", 26: "m", 27: "m", 28: "m",
  99: "m",
});

/**
 * Decodes a binary frame into its event, or throws CodecError. Every body is
 * decoded as it is met, so a faulty one fails the frame even when a later
 * body would win.
 */
export function decodeFrame(frame: Uint8Array | ArrayBuffer): LiveEvent {
  const bytes = frame instanceof Uint8Array ? frame : new Uint8Array(frame);
  let event = undefined as LiveEvent | undefined;
  const values = readFields(new ProtoReader(bytes), FRAME_FIELDS, (field, reader) => {
    const codec = BODY_CODECS[field];
    if (codec !== undefined) event = decodeBody(codec, reader);
  });
  if (event === undefined) throw new CodecError("empty", "frame has no known body");
  const cursor = stringAt(values, 1);
  if (cursor !== "") event._c = cursor;
  return event;
}

/**
 * Decodes a JSON text frame; the object is the event as the server sent it.
 * Invalid JSON throws the parser's SyntaxError; JSON that is not an object is
 * no event and throws CodecError.
 */
export function decodeTextFrame(text: string): LiveEvent {
  const event: unknown = JSON.parse(text);
  if (!isJsonObject(event)) throw new CodecError("bad_json", "text frame is not an object");
  return event as LiveEvent;
}
