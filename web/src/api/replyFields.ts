/**
 * A server reply that lacks a field the page cannot do without. Its message
 * is the code "malformed_reply", so screens show it like any failed call
 * (their own load error or failure line) instead of drawing half a record.
 */
export class MalformedReply extends Error {
  override readonly name = "MalformedReply";
  /** The field that was missing or of the wrong kind. */
  readonly field: string;

  constructor(field: string) {
    super("malformed_reply");
    this.field = field;
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A list field of a reply; one that is missing or not a list holds nothing. */
export function listOf<T = unknown>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

/** A text field of a reply; one that is missing or not a text reads as "". */
export function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}
