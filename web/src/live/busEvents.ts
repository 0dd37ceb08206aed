import type { LiveEvent } from "./events.ts";
import type { TransportKind } from "./transportPolicy.ts";

/** Events the live channel emits itself; the server never sends these types. */
export interface SyntheticEventMap {
  /** The session is gone (close 4401 or a refused ticket); the channel stays down. */
  "bus.unauthorized": { type: "bus.unauthorized" };
  "bus.transport": { type: "bus.transport"; transport: TransportKind };
  /** Events may have been missed: the page must resync its caches. */
  "bus.resynced": { type: "bus.resynced"; gapMs: number };
  /** The server replayed what was missed during an outage. */
  "bus.resumed": { type: "bus.resumed"; replayed: number };
}

export type SyntheticEvent = SyntheticEventMap[keyof SyntheticEventMap];

/** What listeners receive: every delivered server event and the synthetic events. */
export type BusEvent = LiveEvent | SyntheticEvent;

export type BusListener = (event: BusEvent) => void;

/** A message from the page to the server, sent as JSON text. */
export interface OutgoingMessage {
  readonly type: string;
  readonly [key: string]: unknown;
}

/** The one message the page sends: follow a conversation's events. */
export interface SubscribeMessage extends OutgoingMessage {
  readonly type: "subscribe";
  readonly conversationId: string;
}

export function isSubscribeMessage(message: OutgoingMessage): message is SubscribeMessage {
  return message.type === "subscribe" && typeof message["conversationId"] === "string";
}

/** A listener that runs `onResync` after a resync and `onUnauthorized` when the session is gone. */
export function resyncListener(onResync: () => void, onUnauthorized?: () => void): BusListener {
  return (event) => {
    if (event.type === "bus.resynced") onResync();
    else if (event.type === "bus.unauthorized") onUnauthorized?.();
  };
}
