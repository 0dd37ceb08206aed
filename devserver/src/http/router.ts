// A small path router: patterns like "/conversations/:id/messages", matched segment by segment.
export type RouteMatch<T> =
  { kind: "found"; route: T; params: Record<string, string> } | { kind: "method_not_allowed"; allow: string[] } | { kind: "not_found" };

interface Entry<T> {
  method: string;
  segments: string[];
  route: T;
}

export class Router<T> {
  private readonly entries: Entry<T>[] = [];

  add(method: string, pattern: string, route: T): this {
    this.entries.push({ method, segments: splitPath(pattern), route });
    return this;
  }

  match(method: string, path: string): RouteMatch<T> {
    const segments = decodeSegments(path);
    if (!segments) return { kind: "not_found" };
    const allow: string[] = [];
    for (const entry of this.entries) {
      const params = matchSegments(entry.segments, segments);
      if (!params) continue;
      if (entry.method === method || (method === "HEAD" && entry.method === "GET")) {
        return { kind: "found", route: entry.route, params };
      }
      allow.push(entry.method);
    }
    return allow.length > 0 ? { kind: "method_not_allowed", allow } : { kind: "not_found" };
  }
}

function splitPath(path: string): string[] {
  return path.split("/").filter((segment) => segment !== "");
}

function decodeSegments(path: string): string[] | null {
  try {
    return splitPath(path).map((segment) => decodeURIComponent(segment));
  } catch {
    return null;
  }
}

function matchSegments(pattern: string[], segments: string[]): Record<string, string> | null {
  if (pattern.length !== segments.length) return null;
  const params: Record<string, string> = {};
  for (const [index, part] of pattern.entries()) {
    const segment = segments[index] ?? "";
    if (part.startsWith(":")) params[part.slice(1)] = segment;
    else if (part !== segment) return null;
  }
  return params;
}
