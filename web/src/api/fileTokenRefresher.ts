export interface FileTokenEnv {
  /** Asks the server for a new file token; the reply is checked here. */
  readonly fetchToken: () => Promise<unknown>;
  /** Wall-clock milliseconds. */
  readonly now: () => number;
  readonly setTimer: (callback: () => void, ms: number) => unknown;
  readonly clearTimer: (handle: unknown) => void;
}

const REFRESH_MARGIN_MS = 60_000;
const RETRY_BASE_MS = 10_000;
const RETRY_CAP_MS = 60_000;

interface FileTokenReply {
  readonly token: string;
  readonly expiresInSec: number;
}

function isUsableReply(reply: unknown): reply is FileTokenReply {
  if (typeof reply !== "object" || reply === null) return false;
  const { token, expiresInSec } = reply as Record<string, unknown>;
  return typeof token === "string" && token !== "" && typeof expiresInSec === "number" && Number.isFinite(expiresInSec) && expiresInSec > 0;
}

/** Refresh delay after a successful fetch: a minute before expiry, or halfway for short tokens. */
function refreshDelay(lifetimeMs: number): number {
  return lifetimeMs > 2 * REFRESH_MARGIN_MS ? lifetimeMs - REFRESH_MARGIN_MS : lifetimeMs / 2;
}

/**
 * Keeps the short-lived token that file addresses carry in token mode. Every
 * result and timer belongs to a generation; `stop` starts a new one, so
 * anything still in flight from before is ignored.
 */
export class FileTokenRefresher {
  private token: string | null = null;
  private expiresAt = 0;
  private timer: unknown = null;
  private running = false;
  private generation = 0;
  private failures = 0;
  private done = false;
  private readonly listeners = new Set<() => void>();
  private readonly env: FileTokenEnv;

  constructor(env: FileTokenEnv) {
    this.env = env;
  }

  start(): void {
    if (this.running) return;
    this.running = true;
    void this.fetchFor(this.generation);
  }

  stop(): void {
    this.running = false;
    this.generation += 1;
    this.token = null;
    this.failures = 0;
    this.done = false;
    this.cancelTimer();
    this.notify();
  }

  /** Whether the first fetch since `start` has settled, successfully or not. */
  settled(): boolean {
    return this.done;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  /** The token while it is still valid, else null. */
  current(): string | null {
    return this.env.now() < this.expiresAt ? this.token : null;
  }

  private async fetchFor(generation: number): Promise<void> {
    let reply: unknown;
    try {
      reply = await this.env.fetchToken();
    } catch {
      reply = undefined;
    }
    if (generation !== this.generation) return;
    if (isUsableReply(reply)) this.adopt(reply, generation);
    else this.retryLater(generation);
  }

  private adopt(reply: FileTokenReply, generation: number): void {
    const lifetimeMs = reply.expiresInSec * 1000;
    this.token = reply.token;
    this.expiresAt = this.env.now() + lifetimeMs;
    this.failures = 0;
    this.done = true;
    this.notify();
    this.schedule(refreshDelay(lifetimeMs), generation);
  }

  // The previous token stays in use until it expires.
  private retryLater(generation: number): void {
    if (!this.done) {
      this.done = true;
      this.notify();
    }
    this.schedule(Math.min(RETRY_BASE_MS * 2 ** this.failures, RETRY_CAP_MS), generation);
    this.failures += 1;
  }

  private schedule(ms: number, generation: number): void {
    this.cancelTimer();
    this.timer = this.env.setTimer(() => {
      this.timer = null;
      if (generation === this.generation) void this.fetchFor(generation);
    }, ms);
  }

  private cancelTimer(): void {
    if (this.timer === null) return;
    this.env.clearTimer(this.timer);
    this.timer = null;
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}
