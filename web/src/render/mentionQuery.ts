import { isMentionBoundary, normalizeHandle } from "./mentionGrammar.ts";

export interface MentionQuery {
  /** The typed part in normal form (may be empty). */
  q: string;
  /** Index of the at sign. */
  at: number;
}

const TYPED_PART = /^[\p{L}\p{N}\p{M}._-]*$/u;
const PARTIAL_MENTION = /^[\p{L}\p{N}\p{M}._-]*/u;
const STARTS_WITH_SPACE = /^\s/u;

function charBefore(text: string, index: number): string | null {
  if (index === 0) return null;
  const code = text.charCodeAt(index - 1);
  const isLowSurrogate = code >= 0xdc00 && code <= 0xdfff;
  return isLowSurrogate && index >= 2 ? text.slice(index - 2, index) : text.slice(index - 1, index);
}

/** The mention being typed at the caret, or null. */
export function mentionQueryAt(text: string, caret: number): MentionQuery | null {
  const before = text.slice(0, caret);
  const at = before.lastIndexOf("@");
  if (at < 0) return null;
  const typed = before.slice(at + 1);
  if (!TYPED_PART.test(typed)) return null;
  if (!isMentionBoundary(charBefore(text, at))) return null;
  return { q: normalizeHandle(typed), at };
}

/** The text with the partial mention at `at` completed as `handle`, followed by one space. */
export function insertMention(text: string, at: number, handle: string): string {
  const afterAt = text.slice(at + 1);
  const partial = PARTIAL_MENTION.exec(afterAt)?.[0] ?? "";
  const rest = afterAt.slice(partial.length);
  const space = STARTS_WITH_SPACE.test(rest) ? "" : " ";
  return `${text.slice(0, at)}@${handle}${space}${rest}`;
}
