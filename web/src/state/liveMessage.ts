import type { Message as LiveMessage } from "../live/events.ts";
import type { Message } from "./types.ts";

/**
 * The message of a "message.new" event as the cache keeps it, or null when it
 * is malformed: its attachments and reactions arrive as JSON used as it is,
 * and a row whose lists are not lists would break every view that shows it.
 */
export function cachedMessage(message: LiveMessage): Message | null {
  const { attachmentsJson, reactions } = message;
  if (!Array.isArray(attachmentsJson) || !Array.isArray(reactions)) return null;
  return { ...message, attachmentsJson, reactions: reactions as Message["reactions"] };
}
