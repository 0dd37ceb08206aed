import { hashKey, useQueryClient, type QueryClient, type QueryKey } from "@tanstack/react-query";
import type { BusListener } from "../live/busEvents.ts";
import { useClientDeps } from "./clientDeps.ts";
import { useSharedBusListener } from "./shareBusListener.ts";

const NOTHING_TO_REMOVE = () => {};

/**
 * Holds, while mounted, the one live listener that keeps the cache entry
 * `key` current, shared by every view of that entry (none while `listener`
 * is null). The listener may depend only on the cache and the key.
 */
export function useCacheFeed(key: QueryKey, listener: ((client: QueryClient) => BusListener) | null): void {
  const client = useQueryClient();
  const { bus } = useClientDeps();
  const name = listener === null ? null : hashKey(key);
  useSharedBusListener(client, bus, name, () => (listener === null ? NOTHING_TO_REMOVE : bus.on(listener(client))));
}
