import type { QueryClient } from "@tanstack/react-query";
import { useEffect, useEffectEvent } from "react";
import type { LiveBus } from "./clientDeps.ts";

interface SharedListener {
  users: number;
  remove: () => void;
}

// Per cache and live channel, the shared listeners by name.
const registries = new WeakMap<QueryClient, WeakMap<LiveBus, Map<string, SharedListener>>>();

function registryOf(client: QueryClient, bus: LiveBus): Map<string, SharedListener> {
  let byBus = registries.get(client);
  if (byBus === undefined) {
    byBus = new WeakMap();
    registries.set(client, byBus);
  }
  let registry = byBus.get(bus);
  if (registry === undefined) {
    registry = new Map();
    byBus.set(bus, registry);
  }
  return registry;
}

/**
 * Runs `register` (which adds a live listener, and whatever belongs with it,
 * and returns its remover) once per cache, live channel and `name`, however
 * many users ask: the first user registers it, the last one to leave removes
 * it. Listeners that edit a shared cache must not run once per mounted view,
 * or every event would be folded in as many times. Returns the user's release.
 */
export function shareBusListener(client: QueryClient, bus: LiveBus, name: string, register: () => () => void): () => void {
  const registry = registryOf(client, bus);
  let shared = registry.get(name);
  if (shared === undefined) {
    shared = { users: 0, remove: register() };
    registry.set(name, shared);
  }
  shared.users += 1;
  const registration = shared;
  let released = false;
  return () => {
    if (released) return;
    released = true;
    registration.users -= 1;
    if (registration.users > 0) return;
    registration.remove();
    if (registry.get(name) === registration) registry.delete(name);
  };
}

/**
 * Holds one share of the listener `name` while the calling view is mounted
 * (none while `name` is null). `register` is taken from the first user of a
 * name, so everything it depends on must be part of the name.
 */
export function useSharedBusListener(client: QueryClient, bus: LiveBus, name: string | null, register: () => () => void): void {
  // Only a new name registers again: the name stands for everything `register` captures.
  const registerNow = useEffectEvent(register);
  useEffect(() => {
    if (name === null) return undefined;
    return shareBusListener(client, bus, name, () => registerNow());
  }, [client, bus, name]);
}
