import type { StatusFields } from "./serverRecords.ts";

/** A member's custom status: emoji, text and expiry (ISO time), each possibly null. */
export interface MemberStatus {
  statusEmoji: string | null;
  statusText: string | null;
  statusExpiresAt: string | null;
}

/** What the status editor hands over. */
export interface StatusInput {
  emoji: string;
  text: string;
  expiresAt?: Date | null | undefined;
}

export type StatusValidation = { ok: true; value: MemberStatus } | { ok: false; error: "invalid_status" | "invalid_status_expiry" };

export const MAX_STATUS_TEXT = 100;
const MAX_STATUS_EMOJI = 32;
const MAX_STATUS_AHEAD_MS = 365 * 24 * 60 * 60 * 1000;

export const EMPTY_STATUS: MemberStatus = { statusEmoji: null, statusText: null, statusExpiresAt: null };

// Controls (general category Cc) and the line and paragraph separators.
const LINE_BREAKING = /[\p{Cc}\u2028\u2029]/u;
const WHITESPACE = /\s/u;

function codePoints(text: string): number {
  return [...text].length;
}

function presentTrimmed(value: string | null | undefined): string | null {
  const trimmed = value?.trim() ?? "";
  return trimmed === "" ? null : trimmed;
}

/**
 * The status to show for `member` at `now`: none without an emoji or text,
 * and none once its expiry has passed (or when the expiry is unreadable).
 */
export function activeStatus(member: StatusFields | null | undefined, now: Date): MemberStatus | null {
  if (member === null || member === undefined) return null;
  const statusEmoji = presentTrimmed(member.statusEmoji);
  const statusText = presentTrimmed(member.statusText);
  if (statusEmoji === null && statusText === null) return null;
  const statusExpiresAt = member.statusExpiresAt ?? null;
  if (statusExpiresAt !== null) {
    const expiry = Date.parse(statusExpiresAt);
    if (Number.isNaN(expiry) || expiry <= now.getTime()) return null;
  }
  return { statusEmoji, statusText, statusExpiresAt };
}

/**
 * Checks the editor's status before it is saved. Lengths count code points,
 * so a flag or skin-tone emoji counts each of its parts.
 */
export function validateStatus(input: StatusInput, now: Date): StatusValidation {
  const emoji = input.emoji.trim();
  if (emoji !== "" && (WHITESPACE.test(emoji) || LINE_BREAKING.test(emoji) || codePoints(emoji) > MAX_STATUS_EMOJI)) {
    return { ok: false, error: "invalid_status" };
  }
  const text = input.text.trim();
  if (text !== "" && (LINE_BREAKING.test(text) || codePoints(text) > MAX_STATUS_TEXT)) {
    return { ok: false, error: "invalid_status" };
  }
  if (emoji === "" && text === "") return { ok: true, value: EMPTY_STATUS };

  const expiresAt = input.expiresAt ?? null;
  if (expiresAt !== null) {
    const at = expiresAt.getTime();
    if (Number.isNaN(at) || at <= now.getTime() || at > now.getTime() + MAX_STATUS_AHEAD_MS) {
      return { ok: false, error: "invalid_status_expiry" };
    }
  }
  return {
    ok: true,
    value: {
      statusEmoji: emoji === "" ? null : emoji,
      statusText: text === "" ? null : text,
      statusExpiresAt: expiresAt === null ? null : expiresAt.toISOString(),
    },
  };
}
