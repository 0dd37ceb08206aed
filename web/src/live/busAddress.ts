import { api, eventsUrl, sessionMode, streamUrl, type SessionMode } from "../api/index.ts";
import type { TransportKind } from "./transportPolicy.ts";

/** Where the connect address comes from; the page's own by default. */
export interface AddressSources {
  readonly sessionMode: () => SessionMode;
  readonly eventsUrl: () => string;
  readonly streamUrl: () => string;
  /** POSTs without a body through the REST helper; throws its request error on failure. */
  readonly post: (path: string) => Promise<unknown>;
}

export const pageAddressSources: AddressSources = {
  sessionMode: () => sessionMode(),
  eventsUrl: () => eventsUrl(),
  streamUrl: () => streamUrl(),
  post: (path) => api.post(path),
};

/** Thrown when the ticket reply has no usable ticket; the channel retries as for any failure. */
export class MissingTicketError extends Error {
  override readonly name = "MissingTicketError";

  constructor() {
    super("ws_ticket_missing");
  }
}

/** Appends `parameter` ("name=value") with "?" or, when the address has a query, "&". */
export function withQueryParameter(address: string, parameter: string): string {
  return `${address}${address.includes("?") ? "&" : "?"}${parameter}`;
}

/** Fetches a one-time ticket and returns the address of `kind` that carries it. */
export async function ticketUrl(kind: TransportKind, sources: AddressSources = pageAddressSources): Promise<string> {
  const reply = await sources.post("/auth/ws-ticket");
  const ticket = typeof reply === "object" && reply !== null ? (reply as { ticket?: unknown }).ticket : undefined;
  if (typeof ticket !== "string" || ticket === "") throw new MissingTicketError();
  return withQueryParameter(plainAddress(kind, sources), `ticket=${encodeURIComponent(ticket)}`);
}

/** Token mode connects with a ticket; cookie mode relies on the session cookie. */
export function busAddress(kind: TransportKind, sources: AddressSources = pageAddressSources): string | Promise<string> {
  return sources.sessionMode() === "token" ? ticketUrl(kind, sources) : plainAddress(kind, sources);
}

function plainAddress(kind: TransportKind, sources: AddressSources): string {
  return kind === "sse" ? sources.streamUrl() : sources.eventsUrl();
}
