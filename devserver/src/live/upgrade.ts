import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import type { AuthService, Session } from "../auth.ts";
import { readCookie, SESSION_COOKIE } from "../http/cookies.ts";
import type { OriginPolicy } from "../http/origins.ts";
import { err, ok, type Result } from "../result.ts";

export type FrameFormat = "binary" | "json";

// What the connect address asks for. `session` is absent when the cookie names no live session:
// the socket then opens only to be closed with 4401, which tells the page it is signed out.
export interface UpgradeRequest {
  session: Session | undefined;
  format: FrameFormat;
  cursor: string;
}

export interface UpgradeRefusal {
  status: 400 | 401 | 403 | 404;
  code: string;
}

// Checks the Origin, the frame format ("format=json" for text frames, binary otherwise) and the
// credential: a one-time "ticket" in the address (token mode) or the session cookie.
export function readUpgrade(
  request: IncomingMessage,
  url: URL,
  auth: AuthService,
  origins: OriginPolicy,
): Result<UpgradeRequest, UpgradeRefusal> {
  const origin = request.headers.origin;
  if (origin !== undefined && !origins.isAllowedOrigin(origin)) return err({ status: 403, code: "forbidden_origin" });
  const requested = url.searchParams.get("format");
  const format = requested === null || requested === "binary" ? "binary" : requested === "json" ? "json" : undefined;
  if (!format) return err({ status: 400, code: "invalid_format" });
  const cursor = url.searchParams.get("cursor") ?? "";
  const ticket = url.searchParams.get("ticket");
  if (ticket !== null) {
    // A spent or unknown ticket says nothing about the session: refuse the handshake so the
    // client asks for a new ticket, and learns from that request whether it is signed out.
    const redeemed = auth.redeemTicket(ticket);
    return redeemed.ok ? ok({ session: redeemed.value, format, cursor }) : err({ status: 401, code: redeemed.error });
  }
  const token = readCookie(request.headers.cookie, SESSION_COOKIE);
  const found = token === undefined ? undefined : auth.sessionByToken(token);
  return ok({ session: found?.ok ? found.value : undefined, format, cursor });
}

export function rejectUpgrade(socket: Duplex, refusal: UpgradeRefusal): void {
  const body = JSON.stringify({ error: refusal.code });
  const reason = { 400: "Bad Request", 401: "Unauthorized", 403: "Forbidden", 404: "Not Found" }[refusal.status];
  socket.end(
    `HTTP/1.1 ${refusal.status} ${reason}\r\nConnection: close\r\nContent-Type: application/json\r\n` +
      `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`,
  );
}
