// What the bench takes from the web client: its frame decoder, and its time
// formatting for turning protobufjs output into the same event objects.
export { decodeFrame } from "../../web/src/live/frames.ts";
export { msToIso } from "../../web/src/live/time.ts";
