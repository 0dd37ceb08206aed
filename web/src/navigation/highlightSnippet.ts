const ESCAPES: Readonly<Record<string, string>> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#39;",
};

function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (char) => ESCAPES[char] ?? char);
}

/** The longest text shown when the query is not in the body. */
const UNMATCHED_LENGTH = 180;

/**
 * A search result's snippet as HTML: the body with white space collapsed,
 * `context` characters either side of the first case-insensitive match, "…"
 * where text was cut, the match in a mark element. Every part is escaped, so
 * markup in a message shows as text.
 */
export function highlightSnippet(body: string, query: string, context = 90): string {
  const text = body.replace(/\s+/g, " ").trim();
  const { position, length } = findIgnoringCase(text, query.trim());
  if (position < 0) return escapeHtml(text.slice(0, UNMATCHED_LENGTH));
  const end = position + length;
  const from = Math.max(0, position - context);
  const to = Math.min(text.length, end + context);
  const before = (from > 0 ? "…" : "") + text.slice(from, position);
  const after = text.slice(end, to) + (to < text.length ? "…" : "");
  return `${escapeHtml(before)}<mark>${escapeHtml(text.slice(position, end))}</mark>${escapeHtml(after)}`;
}

/**
 * The first case-insensitive occurrence of `needle`. Lower-casing can change a
 * text's length ("İ" becomes two code units); then positions in the lower-cased
 * copy would not line up, and the exact text is searched instead.
 */
function findIgnoringCase(text: string, needle: string): { position: number; length: number } {
  if (needle === "") return { position: -1, length: 0 };
  const lowerText = text.toLowerCase();
  const lowerNeedle = needle.toLowerCase();
  if (lowerText.length === text.length && lowerNeedle.length === needle.length) {
    return { position: lowerText.indexOf(lowerNeedle), length: needle.length };
  }
  return { position: text.indexOf(needle), length: needle.length };
}
