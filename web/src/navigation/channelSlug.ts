/** A channel name from the quick field: lower case, every character but a-z, 0-9, "-" and "_" as "-". */
export function channelSlug(typed: string): string {
  return Array.from(typed.toLowerCase(), (char) => (/^[a-z0-9_-]$/.test(char) ? char : "-")).join("");
}
