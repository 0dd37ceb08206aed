const NOT_WORD_BEFORE = "(?<![\\p{L}\\p{N}_])";
const NOT_WORD_AFTER = "(?![\\p{L}\\p{N}_])";

/** Ordered replacements; each works on the result of the one before. */
const REPLACEMENTS: readonly (readonly [RegExp, string])[] = [
  [/```[^\n]*\n?/g, ""],
  [/<[^>]+>/g, ""],
  [/!\[([^\]]*)\]\([^)]*\)/g, "$1"],
  [/\[([^\]]*)\]\([^)]*\)/g, "$1"],
  [/`([^`\n]+)`/g, "$1"],
  [/^ {0,3}#{1,6}[^\S\n]+/gm, ""],
  [/^[^\S\n]*> ?/gm, ""],
  [/^[^\S\n]*(?:[-*+]|\d+\.)[^\S\n]+/gm, ""],
  [/\*\*([^*\n]+)\*\*/g, "$1"],
  [/~~([^~\n]+)~~/g, "$1"],
  [new RegExp(`${NOT_WORD_BEFORE}__(.+?)__${NOT_WORD_AFTER}`, "gu"), "$1"],
  [/\*([^*\n]+)\*/g, "$1"],
  [new RegExp(`${NOT_WORD_BEFORE}_([^_\\n]+)_${NOT_WORD_AFTER}`, "gu"), "$1"],
  [/\s+/g, " "],
];

/** A message's Markdown as one line of plain text, for a notification body. */
export function markdownToPlain(text: string): string {
  return REPLACEMENTS.reduce((result, [pattern, replacement]) => result.replace(pattern, replacement), text).trim();
}
