/** Whitespace runs collapsed to one space, trimmed, cut to `limit` characters. */
export function oneLine(text: string, limit: number): string {
  return text.replace(/\s+/g, " ").trim().slice(0, limit);
}
