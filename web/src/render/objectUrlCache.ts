import type { ProxiedImage } from "./imageProxy.ts";

export type CachedObjectUrl = { ok: true; url: string } | { ok: false; error: string };

export interface ObjectUrls {
  create(data: Blob): string;
  revoke(url: string): void;
}

export interface ObjectUrlCache {
  load(key: string, producer: () => Promise<ProxiedImage>): Promise<CachedObjectUrl>;
  /** How many object URLs are held. */
  readonly size: number;
}

const browserObjectUrls: ObjectUrls = {
  create: (data) => URL.createObjectURL(data),
  revoke: (url) => URL.revokeObjectURL(url),
};

/**
 * Object URLs of fetched pictures, least recently used evicted (and revoked) beyond `capacity`.
 * Loads of one key share one producer run; failures are not kept, so a later load retries.
 */
export function createObjectUrlCache(capacity: number, urls: ObjectUrls = browserObjectUrls): ObjectUrlCache {
  const held = new Map<string, string>();
  const pending = new Map<string, Promise<CachedObjectUrl>>();

  const store = (key: string, url: string) => {
    held.set(key, url);
    for (const [oldest, oldUrl] of held) {
      if (held.size <= capacity) break;
      held.delete(oldest);
      urls.revoke(oldUrl);
    }
  };

  const produce = async (key: string, producer: () => Promise<ProxiedImage>): Promise<CachedObjectUrl> => {
    try {
      const result = await producer();
      if (!result.ok) return result;
      const url = urls.create(result.data);
      store(key, url);
      return { ok: true, url };
    } catch (error) {
      return { ok: false, error: error instanceof Error ? error.message : String(error) };
    }
  };

  return {
    load(key, producer) {
      const hit = held.get(key);
      if (hit !== undefined) {
        held.delete(key);
        held.set(key, hit);
        return Promise.resolve({ ok: true, url: hit });
      }
      const running = pending.get(key);
      if (running !== undefined) return running;
      const started = produce(key, producer).then((result) => {
        pending.delete(key);
        return result;
      });
      pending.set(key, started);
      return started;
    },
    get size() {
      return held.size;
    },
  };
}
