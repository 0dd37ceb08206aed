/**
 * What the live channel needs of a connection: the WebSocket's handler
 * properties, `send` and `close`. A browser WebSocket fits as it is; the
 * server-sent-events stream imitates it.
 */
export interface BusSocket {
  onopen: ((event: Event) => void) | null;
  onmessage: ((event: MessageEvent) => void) | null;
  onclose: ((event: CloseEvent) => void) | null;
  onerror: ((event: Event) => void) | null;
  send(data: string): void;
  close(code?: number): void;
}

/** The close code that means the session is gone: stop, do not reconnect. */
export const CLOSE_UNAUTHORIZED = 4401;
/** The close code the watchdog gives a silent connection. */
export const CLOSE_SILENT = 4000;
/** A connection that ended without a close frame. */
export const CLOSE_ABNORMAL = 1006;

/** The code of a close event; one without a code counts as abnormal. */
export function closeCode(event: { readonly code?: unknown } | undefined): number {
  const code = event?.code;
  return typeof code === "number" && code > 0 ? code : CLOSE_ABNORMAL;
}

// Detaching assigns no-ops rather than null: some socket implementations throw on an unheard error.
const ignore = (): void => {};

/** Detaches the socket's handlers, so nothing it reports later is heard, and closes it. */
export function discardSocket(socket: BusSocket, code?: number): void {
  socket.onopen = ignore;
  socket.onmessage = ignore;
  socket.onclose = ignore;
  socket.onerror = ignore;
  closeQuietly(socket, code);
}

export function closeQuietly(socket: BusSocket, code?: number): void {
  try {
    if (code === undefined) socket.close();
    else socket.close(code);
  } catch {
    // Closing an already failed socket has nothing left to undo.
  }
}

/** Sends `message` as JSON text; a socket that cannot send is about to close and report it. */
export function transmit(socket: BusSocket, message: object): void {
  try {
    socket.send(JSON.stringify(message));
  } catch {
    // Subscriptions go out again on the next open.
  }
}
