import type { CredentialKind } from "./credentials.ts";

export interface LoggedRequest {
  at: string;
  method: string;
  path: string;
  query: Record<string, string>;
  status: number;
  credential: CredentialKind;
  body?: unknown;
  injected?: true;
}

const SECRET_KEY = /password|token|secret|ticket|proof|devicecode|^ft$|^apikey$/i;
// Paths whose next segment is a secret (an invitation's token).
const SECRET_PATH = /^(\/api\/invite\/)[^/]+/;
const REDACTED = "<redacted>";

// Requests as the test controls report them. Passwords and tokens never enter the log: values
// under secret-looking keys, in the body or the query, are replaced.
export class RequestLog {
  private entries: LoggedRequest[] = [];

  constructor(private readonly capacity = 2000) {}

  record(entry: LoggedRequest): void {
    this.entries.push(entry);
    if (this.entries.length > this.capacity) this.entries.splice(0, this.entries.length - this.capacity);
  }

  list(): readonly LoggedRequest[] {
    return this.entries;
  }

  clear(): void {
    this.entries = [];
  }
}

export function redact(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(redact);
  if (typeof value !== "object" || value === null) return value;
  return Object.fromEntries(Object.entries(value).map(([key, entry]) => [key, SECRET_KEY.test(key) ? REDACTED : redact(entry)]));
}

export function redactedPath(path: string): string {
  return path.replace(SECRET_PATH, `$1${REDACTED}`);
}

export function redactedQuery(params: URLSearchParams): Record<string, string> {
  const query: Record<string, string> = {};
  for (const [key, value] of params) query[key] = SECRET_KEY.test(key) ? REDACTED : value;
  return query;
}
