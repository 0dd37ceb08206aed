import type { TransportKind } from "./transportPolicy.ts";

/**
 * Where the live connection stands, with what each stage knows. `droppedAt` is when the last
 * connection ended, kept only once a hello has come since the start: the next hello is then a
 * reconnection, and the time since the drop is the gap it closes.
 */
export type ConnectionState<S> =
  /** Not started, or disconnected: nothing reconnects. */
  | { readonly phase: "stopped" }
  /** Between sockets, with a reconnect set to come after the back-off. */
  | { readonly phase: "waiting"; readonly droppedAt: number | null }
  /** The address of the next socket (with its one-time ticket) is on its way. */
  | { readonly phase: "resolving"; readonly droppedAt: number | null }
  /** A socket was made and has not opened yet. */
  | { readonly phase: "connecting"; readonly socket: S; readonly kind: TransportKind; readonly droppedAt: number | null }
  /** The socket is open and its hello has not come. */
  | {
      readonly phase: "open";
      readonly socket: S;
      readonly kind: TransportKind;
      readonly openedAt: number;
      readonly droppedAt: number | null;
    }
  /** The socket's hello came: the server knows the subscriptions and the resume cursor. */
  | { readonly phase: "live"; readonly socket: S; readonly kind: TransportKind; readonly openedAt: number | null }
  /** The server refused the session: nothing reconnects until it is known to be valid again. */
  | { readonly phase: "refused"; readonly droppedAt: number | null };

export type ConnectionPhase = ConnectionState<unknown>["phase"];

export type ConnectionEvent<S> =
  /** The next socket's address is on its way. */
  | { readonly type: "resolve" }
  /** A socket was made. */
  | { readonly type: "socket"; readonly socket: S; readonly kind: TransportKind }
  | { readonly type: "opened"; readonly at: number }
  | { readonly type: "hello" }
  /** The socket closed, went silent or was replaced. */
  | { readonly type: "dropped"; readonly at: number }
  /** No address or no socket could be had: try again after the back-off. */
  | { readonly type: "failed" }
  /** The server refused the session. */
  | { readonly type: "refused" }
  /** The refused session turned out valid. */
  | { readonly type: "reconnect" }
  | { readonly type: "disconnect" };

export const STOPPED: ConnectionState<never> = { phase: "stopped" };

/** When the last connection dropped, for a state between sockets; null otherwise. */
function droppedAtOf<S>(state: ConnectionState<S>): number | null {
  return state.phase === "stopped" || state.phase === "live" ? null : state.droppedAt;
}

/** Whether a socket is on its way or exists: its address is being resolved, or it was made. */
export function socketUnderway<S>(state: ConnectionState<S>): boolean {
  return state.phase === "resolving" || socketOf(state) !== null;
}

/** The current socket, from its making until it drops. */
export function socketOf<S>(state: ConnectionState<S>): S | null {
  return state.phase === "connecting" || state.phase === "open" || state.phase === "live" ? state.socket : null;
}

/** The transport of the current socket; null without one. */
export function transportOf<S>(state: ConnectionState<S>): TransportKind | null {
  return state.phase === "connecting" || state.phase === "open" || state.phase === "live" ? state.kind : null;
}

/** The current socket once it is open, for what is sent on it. */
export function openSocketOf<S>(state: ConnectionState<S>): S | null {
  return state.phase === "open" || state.phase === "live" ? state.socket : null;
}

/** When the current socket opened; null before it has. */
export function openedAtOf<S>(state: ConnectionState<S>): number | null {
  return state.phase === "open" || state.phase === "live" ? state.openedAt : null;
}

/** When a hello now would be a reconnection: the time the last live connection dropped. */
export function reconnectingSince<S>(state: ConnectionState<S>): number | null {
  return state.phase === "connecting" || state.phase === "open" ? state.droppedAt : null;
}

/** The next state after `event`; an event that does not apply to the state leaves it as it is. */
export function nextConnection<S>(state: ConnectionState<S>, event: ConnectionEvent<S>): ConnectionState<S> {
  switch (event.type) {
    case "disconnect":
      return STOPPED;
    case "resolve":
      return socketUnderway(state) ? state : { phase: "resolving", droppedAt: droppedAtOf(state) };
    case "socket":
      return socketOf(state) !== null
        ? state
        : { phase: "connecting", socket: event.socket, kind: event.kind, droppedAt: droppedAtOf(state) };
    case "failed":
      return socketOf(state) !== null ? state : { phase: "waiting", droppedAt: droppedAtOf(state) };
    case "refused":
      return socketOf(state) !== null ? state : { phase: "refused", droppedAt: droppedAtOf(state) };
    case "reconnect":
      return state.phase === "refused" ? { phase: "waiting", droppedAt: state.droppedAt } : state;
    case "opened":
      if (state.phase === "connecting") return { ...state, phase: "open", openedAt: event.at };
      if (state.phase === "live" && state.openedAt === null) return { ...state, openedAt: event.at };
      return state;
    case "hello":
      if (state.phase !== "connecting" && state.phase !== "open") return state;
      return { phase: "live", socket: state.socket, kind: state.kind, openedAt: state.phase === "open" ? state.openedAt : null };
    case "dropped":
      if (state.phase === "live") return { phase: "waiting", droppedAt: event.at };
      if (state.phase === "connecting" || state.phase === "open") {
        return { phase: "waiting", droppedAt: state.droppedAt === null ? null : event.at };
      }
      return state;
  }
}
