/** How the live connection travels: a WebSocket or a server-sent-events stream. */
export type TransportKind = "ws" | "sse";

/** "auto" falls back to the stream after repeated failures and probes the WebSocket again later. */
export type TransportMode = TransportKind | "auto";

export interface TransportPolicyOptions {
  readonly mode: TransportMode;
  readonly failuresBeforeSwitch?: number;
  readonly probeAfterMs?: number;
}

/** Chooses the transport of each connect attempt from how earlier attempts went. */
export class TransportPolicy {
  private readonly mode: TransportMode;
  private readonly failuresBeforeSwitch: number;
  private readonly probeAfterMs: number;
  private current: TransportKind;
  private failures = 0;
  private since = 0;
  private probing = false;

  constructor({ mode, failuresBeforeSwitch = 3, probeAfterMs = 600_000 }: TransportPolicyOptions) {
    this.mode = mode;
    this.failuresBeforeSwitch = failuresBeforeSwitch;
    this.probeAfterMs = probeAfterMs;
    this.current = startKind(mode);
  }

  /** The transport for the next attempt; on a long-lived stream fallback, a WebSocket probe. */
  next(now: number): TransportKind {
    if (this.mode === "auto" && this.current === "sse" && !this.probing && now - this.since >= this.probeAfterMs) {
      this.probing = true;
    }
    return this.probing ? "ws" : this.current;
  }

  onSuccess(): void {
    this.failures = 0;
    if (this.probing) {
      this.probing = false;
      this.current = "ws";
    }
  }

  onFailure(now: number): void {
    if (this.mode !== "auto") return;
    if (this.probing) {
      this.probing = false;
      this.since = now;
      this.failures = 0;
      return;
    }
    this.failures += 1;
    if (this.failures >= this.failuresBeforeSwitch) {
      this.failures = 0;
      this.current = this.current === "ws" ? "sse" : "ws";
      this.since = now;
    }
  }

  reset(): void {
    this.current = startKind(this.mode);
    this.failures = 0;
    this.since = 0;
    this.probing = false;
  }
}

function startKind(mode: TransportMode): TransportKind {
  return mode === "sse" ? "sse" : "ws";
}
