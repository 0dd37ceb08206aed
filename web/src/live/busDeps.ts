import { busAddress } from "./busAddress.ts";
import type { BusSocket } from "./busSocket.ts";
import { SseSocket } from "./sseSocket.ts";
import type { TransportKind, TransportMode } from "./transportPolicy.ts";

/** The platform around the live channel, injected so tests can replace it. */
export interface BusDeps {
  /** The connect address of a transport, or a promise of one (token mode fetches a ticket). */
  readonly url: (kind: TransportKind) => string | Promise<string>;
  readonly protocols: string[];
  readonly transport: TransportMode;
  readonly createSseSocket: (url: string) => BusSocket;
  /** A WebSocket whose binary frames arrive as array buffers. */
  readonly createSocket: (url: string, protocols: string[]) => BusSocket;
  readonly random: () => number;
  /** Wall-clock milliseconds. */
  readonly now: () => number;
  readonly setTimer: (callback: () => void, ms: number) => unknown;
  readonly clearTimer: (handle: unknown) => void;
  /** Calls `callback` when the browser may have regained its network; returns the remover. */
  readonly onOnline: (callback: () => void) => () => void;
}

/** The browser's "online" event and the page becoming visible again. */
export function pageWakeUps(callback: () => void): () => void {
  const onVisibilityChange = (): void => {
    if (document.visibilityState === "visible") callback();
  };
  window.addEventListener("online", callback);
  document.addEventListener("visibilitychange", onVisibilityChange);
  return () => {
    window.removeEventListener("online", callback);
    document.removeEventListener("visibilitychange", onVisibilityChange);
  };
}

// Every platform call is looked up when made, so fake timers and clocks installed later apply.
export const defaultBusDeps: BusDeps = {
  url: (kind) => busAddress(kind),
  protocols: [],
  transport: "ws",
  createSseSocket: (url) => new SseSocket(url, (address, init) => fetch(address, init)),
  createSocket: (url, protocols) => {
    const socket = new WebSocket(url, protocols);
    socket.binaryType = "arraybuffer";
    return socket;
  },
  random: () => Math.random(),
  now: () => Date.now(),
  setTimer: (callback, ms) => setTimeout(callback, ms),
  clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  onOnline: pageWakeUps,
};
