/** Length of a text in code points, so a character outside the first plane counts once. */
export function codePointLength(text: string): number {
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}

/** The first `limit` code points of a text, never splitting a surrogate pair. */
export function firstCodePoints(text: string, limit: number): string {
  let taken = 0;
  let end = 0;
  for (const char of text) {
    if (taken === limit) break;
    taken += 1;
    end += char.length;
  }
  return text.slice(0, end);
}
