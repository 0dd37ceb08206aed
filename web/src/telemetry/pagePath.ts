// Paths whose segment after the prefix is a secret: an invitation's token.
const SECRET_SEGMENT_PREFIXES: readonly string[] = ["/invite/"];
const REDACTED = "<redacted>";

/** The page path as telemetry may carry it: query and fragment dropped, secret segments redacted. */
export function reportablePagePath(path: string): string {
  const end = path.search(/[?#]/);
  const bare = end === -1 ? path : path.slice(0, end);
  for (const prefix of SECRET_SEGMENT_PREFIXES) {
    if (bare.startsWith(prefix)) {
      const rest = bare.slice(prefix.length);
      const slash = rest.indexOf("/");
      return `${prefix}${REDACTED}${slash === -1 ? "" : rest.slice(slash)}`;
    }
  }
  return bare;
}
