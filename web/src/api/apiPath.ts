/**
 * Encodes one value as a single REST path segment. Values that the URL parser
 * would treat as "stay" or "go up" ("", ".", "..") are refused, because no
 * percent-encoding survives that: the parser also reads "%2E%2E" as "..".
 */
export function pathSegment(value: string | number): string {
  const text = String(value);
  if (text === "" || text === "." || text === "..") {
    throw new RangeError("invalid_path_segment");
  }
  return encodeURIComponent(text);
}

/**
 * Builds a REST path with every interpolated value passed through
 * `pathSegment`: apiPath`/conversations/${id}/messages`.
 * Query parameters belong in URLSearchParams, not here.
 */
export function apiPath(literals: TemplateStringsArray, ...values: ReadonlyArray<string | number>): string {
  let path = literals[0] ?? "";
  values.forEach((value, index) => {
    path += pathSegment(value) + (literals[index + 1] ?? "");
  });
  return path;
}
