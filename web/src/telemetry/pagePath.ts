// The routes whose next segment is a secret (an invitation's token), by their first segment.
const SECRET_ROUTE_SEGMENTS: readonly string[] = ["invite"];
const REDACTED = "<redacted>";

// Each segment as the router reads it: percent-decoded, or every segment as it stands when one
// does not decode.
function routerSegments(segments: readonly string[]): readonly string[] {
  try {
    return segments.map((segment) => decodeURIComponent(segment));
  } catch {
    return segments;
  }
}

/**
 * The page path as telemetry may carry it: query and fragment dropped, secret segments redacted.
 * A route is recognised as the router recognises it, on the decoded path in any letter case.
 */
export function reportablePagePath(path: string): string {
  const end = path.search(/[?#]/);
  const bare = end === -1 ? path : path.slice(0, end);
  const segments = bare.split("/");
  const route = routerSegments(segments)[1]?.toLowerCase() ?? "";
  if (segments.length < 3 || segments[0] !== "" || !SECRET_ROUTE_SEGMENTS.includes(route)) return bare;
  return [...segments.slice(0, 2), REDACTED, ...segments.slice(3)].join("/");
}
