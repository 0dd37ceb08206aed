import type { ShellBridge } from "./bridge.ts";

let kept: ShellBridge | null = null;
let pendingTokenWrites: (() => Promise<void>) | null = null;

/** Keeps the bridge for later callers (update bar, notifications, badge, device login). */
export function setShellBridge(bridge: ShellBridge | null): void {
  kept = bridge;
}

/** The kept bridge; null outside the shell. */
export function shellBridge(): ShellBridge | null {
  return kept;
}

/** Remembers how to wait for the keychain's queued writes (set by the handshake). */
export function keepTokenWrites(flush: (() => Promise<void>) | null): void {
  pendingTokenWrites = flush;
}

/** Resolves once every queued keychain write has finished; at once outside the shell. */
export function flushTokenWrites(): Promise<void> {
  return pendingTokenWrites ? pendingTokenWrites() : Promise.resolve();
}
