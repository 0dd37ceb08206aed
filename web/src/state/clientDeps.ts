import { createContext, useContext } from "react";
import { api, type Api } from "../api/index.ts";
import type { BusListener, OutgoingMessage } from "../live/busEvents.ts";
import { eventBus } from "../live/eventBus.ts";
import type { Clock } from "./clock.ts";
import type { PageAttention } from "./pageAttention.ts";

/** The part of the live channel that the client state uses. */
export interface LiveBus {
  /** Adds a listener for every delivered event; returns its remover. */
  on(listener: BusListener): () => void;
  send(message: OutgoingMessage): void;
}

/** The GET verb of the REST helper. */
export type RestGet = Api["get"];

/** What the client-state hooks talk to; the page's own live channel and REST helper by default. */
export interface ClientDeps {
  readonly bus: LiveBus;
  readonly api: Api;
  /** Whether the person can see the page; the document's when left out. */
  readonly attention?: PageAttention;
  /** The time that ages and expiries are drawn at; the page's clock when left out. */
  readonly clock?: Clock;
}

const ClientDepsContext = createContext<ClientDeps>({ bus: eventBus, api });

/**
 * Replaces the live channel and REST helper below it (tests use fakes). Give
 * it a value that stays the same object across renders: the hooks restart
 * their subscriptions when it changes.
 */
export const ClientDepsProvider = ClientDepsContext.Provider;

export function useClientDeps(): ClientDeps {
  return useContext(ClientDepsContext);
}
