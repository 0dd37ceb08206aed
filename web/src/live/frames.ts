import { BODY_DECODERS } from "./bodies.ts";
import { isJsonObject } from "./bodyCodec.ts";
import { CodecError } from "./codecError.ts";
import type { LiveEvent } from "./events.ts";
import { wrongWireType } from "./fields.ts";
import { ProtoReader } from "./protoReader.ts";

// Field 1, the resume cursor, as a string (tag = field number × 8 + wire type 2).
const CURSOR_TAG = 0x0a;
const LENGTH_DELIMITED = 2;

/**
 * Decodes a binary frame into its event, or throws CodecError. Field 1 is the
 * resume cursor and every body field a sub-message. Every body is decoded as
 * it is met, so a faulty one fails the frame even when a later body would win.
 */
export function decodeFrame(frame: Uint8Array | ArrayBuffer): LiveEvent {
  const reader = new ProtoReader(frame instanceof Uint8Array ? frame : new Uint8Array(frame));
  let cursor = "";
  let event: LiveEvent | undefined;
  while (!reader.exhausted) {
    const tag = reader.tag();
    if (tag === CURSOR_TAG) {
      cursor = reader.string();
      continue;
    }
    const field = Math.floor(tag / 8);
    const decodeBody = BODY_DECODERS[field];
    if (decodeBody !== undefined && tag % 8 === LENGTH_DELIMITED) event = reader.message(decodeBody);
    else if (decodeBody !== undefined || field === 1) throw wrongWireType(tag);
    else reader.skip(tag % 8);
  }
  if (event === undefined) throw new CodecError("empty", "frame has no known body");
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
