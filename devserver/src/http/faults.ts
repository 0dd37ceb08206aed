import { err, ok, type Result } from "../result.ts";

// An injected failure: requests to `path` (and `method`, when given) wait `delayMs`, then answer
// `status` with `error` as the code, or with `raw` as its body (what a careless or compromised
// server might send in a file's place, without the headers of the file routes), with no body
// when neither is given; or go on normally when no status is set. `times` limits how many
// requests it affects.
export interface FaultRule {
  path: string;
  method?: string;
  status?: number;
  error?: string;
  raw?: { contentType: string; data: string };
  delayMs?: number;
  times?: number;
}

export class FaultRules {
  private rules: FaultRule[] = [];

  add(rule: FaultRule): void {
    this.rules = [...this.rules.filter((r) => r.path !== rule.path || r.method !== rule.method), rule];
  }

  clear(): void {
    this.rules = [];
  }

  take(method: string, path: string): FaultRule | undefined {
    const rule = this.rules.find((r) => r.path === path && (r.method === undefined || r.method === method));
    if (rule?.times !== undefined) {
      rule.times -= 1;
      if (rule.times <= 0) this.rules = this.rules.filter((r) => r !== rule);
    }
    return rule;
  }
}

const MAX_DELAY_MS = 120_000;

export function parseFaultRule(input: unknown): Result<FaultRule> {
  if (typeof input !== "object" || input === null) return err("body must be an object");
  const { path, method, status, error, body, contentType, delayMs, times } = input as Record<string, unknown>;
  if (typeof path !== "string" || !path.startsWith("/")) return err("path must be a path such as /api/me");
  const rule: FaultRule = { path };
  if (method !== undefined) {
    if (typeof method !== "string") return err("method must be a text");
    rule.method = method.toUpperCase();
  }
  if (status !== undefined) {
    if (!Number.isInteger(status) || (status as number) < 200 || (status as number) > 599) return err("status must be 200-599");
    rule.status = status as number;
  }
  if (error !== undefined) {
    if (typeof error !== "string" || error === "") return err("error must be a non-empty text");
    rule.error = error;
  }
  if (body !== undefined || contentType !== undefined) {
    if (typeof body !== "string" || typeof contentType !== "string" || contentType === "") {
      return err("body and contentType come together, as texts");
    }
    if (rule.status === undefined || rule.error !== undefined) return err("a body needs a status and no error");
    rule.raw = { contentType, data: body };
  }
  if (delayMs !== undefined) {
    if (!Number.isInteger(delayMs) || (delayMs as number) < 0 || (delayMs as number) > MAX_DELAY_MS) {
      return err(`delayMs must be 0-${MAX_DELAY_MS}`);
    }
    rule.delayMs = delayMs as number;
  }
  if (times !== undefined) {
    if (!Number.isInteger(times) || (times as number) < 1) return err("times must be a positive integer");
    rule.times = times as number;
  }
  if (rule.status === undefined && rule.delayMs === undefined) return err("give a status, a delayMs or both");
  return ok(rule);
}
