import { useEffect, useEffectEvent, useState } from "react";
import { apiBase, sessionMode, tokenStore } from "../api/index.ts";
import { imageCardLimits } from "./imageCards.ts";
import { fetchProxiedImage, imageProxyUrl } from "./imageProxy.ts";
import { createObjectUrlCache, type ObjectUrlCache } from "./objectUrlCache.ts";

export type CardState = "loading" | "ok" | "failed";

let pageCache: ObjectUrlCache | null = null;

// One cache of fetched pictures for the life of the page.
function objectUrlCache(): ObjectUrlCache {
  pageCache ??= createObjectUrlCache(imageCardLimits.objectUrlCacheSize);
  return pageCache;
}

/**
 * The picture source of a card: the proxy address itself when the browser's cookie signs in,
 * else an object URL of the picture fetched with the bearer token ("" until it is there).
 */
export function useCardSource(address: string, onFailed: () => void): string {
  const cookieMode = sessionMode() === "cookie";
  const [fetched, setFetched] = useState("");
  // A new `onFailed` must not start another load.
  const failed = useEffectEvent(onFailed);

  useEffect(() => {
    if (cookieMode) return undefined;
    let current = true;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- a new address drops the previous picture before its own loads
    setFetched("");
    void objectUrlCache()
      .load(address, () => fetchProxiedImage(address, { base: apiBase(), token: tokenStore.get() }))
      .then((result) => {
        if (!current) return;
        if (result.ok) setFetched(result.url);
        else failed();
      });
    return () => {
      current = false;
    };
  }, [address, cookieMode]);

  return cookieMode ? imageProxyUrl(apiBase(), address) : fetched;
}
