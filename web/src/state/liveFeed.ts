import { hashKey, useQueryClient, type QueryClient, type QueryKey } from "@tanstack/react-query";
import { useEffect } from "react";
import type { BusListener } from "../live/busEvents.ts";
import { useClientDeps } from "./clientDeps.ts";
import { shareBusListener } from "./shareBusListener.ts";

/**
 * Holds, while mounted, the one live listener that keeps the cache entry
 * `key` current, shared by every view of that entry (none while `listener`
 * is null). The listener may depend only on the cache and the key.
 */
export function useCacheFeed(key: QueryKey, listener: ((client: QueryClient) => BusListener) | null): void {
  const client = useQueryClient();
  const { bus } = useClientDeps();
  const name = listener === null ? null : hashKey(key);
  useEffect(() => {
    if (name === null || listener === null) return undefined;
    return shareBusListener(client, bus, name, () => bus.on(listener(client)));
    // eslint-disable-next-line react-hooks/exhaustive-deps -- `listener` is left out on purpose: the key stands for everything it captures
  }, [client, bus, name]);
}
