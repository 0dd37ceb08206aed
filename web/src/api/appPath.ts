/**
 * A link the page follows inside the application: a path starting with "/", not "//" or "/\"
 * (which browsers read as another host), with no control characters, white space or backslash
 * anywhere. Anything else is not an in-app link.
 */
export function appPath(link: unknown): string | null {
  if (typeof link !== "string" || !link.startsWith("/")) return null;
  // eslint-disable-next-line no-control-regex -- a link with control characters is refused
  if (/[\u0000-\u001f\u007f\s\\]/.test(link) || link.startsWith("//")) return null;
  return link;
}
