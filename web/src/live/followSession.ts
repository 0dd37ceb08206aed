/** The signed-in member and workspace that a live connection belongs to. */
export interface SessionIds {
  readonly memberId: string;
  readonly workspaceId: string;
}

/** The part of the live channel that session following drives. */
export interface SessionBus {
  /** The session the connection was started for; the bus clears it when it disconnects. */
  session: SessionIds | null;
  /** The server refused the session; the bus waits for `reconnect`. */
  readonly sessionRefused: boolean;
  connect(): void;
  /** Reconnects after the usual back-off when the session was refused. */
  reconnect(): void;
  disconnect(): void;
}

/**
 * Keeps `bus` connected for the signed-in session `ids` (null: signed out).
 * Only a change of member or workspace restarts it, so a refetched user with
 * the same ids keeps the connection, its subscriptions and its resume state.
 * Called again with the same ids after the server refused the session (the
 * user refetched fine), it has the bus reconnect.
 */
export function followSession(bus: SessionBus, ids: SessionIds | null): void {
  const current = bus.session;
  if (sameSession(current, ids)) {
    if (ids !== null && bus.sessionRefused) bus.reconnect();
    return;
  }
  if (current !== null) bus.disconnect();
  if (ids === null) return;
  bus.connect();
  bus.session = { memberId: ids.memberId, workspaceId: ids.workspaceId };
}

function sameSession(a: SessionIds | null, b: SessionIds | null): boolean {
  if (a === null || b === null) return a === b;
  return a.memberId === b.memberId && a.workspaceId === b.workspaceId;
}
