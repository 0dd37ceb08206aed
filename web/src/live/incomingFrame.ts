import { isJsonObject } from "./bodyCodec.ts";
import { isLiveEvent, type LiveEvent } from "./events.ts";
import { decodeFrame, decodeTextFrame } from "./frames.ts";

/**
 * Decodes one received frame, text or binary. Anything that does not decode,
 * or decodes to an event the listeners could not use, gives null and is
 * dropped; the connection stays up.
 */
export function decodeIncomingFrame(data: unknown): LiveEvent | null {
  let event: LiveEvent;
  try {
    if (typeof data === "string") event = decodeTextFrame(data);
    else if (data instanceof ArrayBuffer || data instanceof Uint8Array) event = decodeFrame(data);
    else return null;
  } catch {
    return null;
  }
  return isWellFormed(event) ? event : null;
}

// A new message must carry its attachments as a list: the message views iterate it.
function isWellFormed(event: LiveEvent): boolean {
  if (!isLiveEvent(event, "message.new")) return true;
  const message: unknown = event.message;
  return isJsonObject(message) && Array.isArray(message["attachmentsJson"]);
}
