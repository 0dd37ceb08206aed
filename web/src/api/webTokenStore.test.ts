import { describe, expect, it } from "vitest";
import { createRequester } from "./request.ts";
import { setTokenStore, tokenStore } from "./tokenStore.ts";
import { createWebTokenStore, pageTokenStore, SESSION_STORAGE_KEY, type KeyValueStorage } from "./webTokenStore.ts";

function memoryStorage(): KeyValueStorage & { readonly items: Map<string, string>; failing: boolean } {
  const items = new Map<string, string>();
  const storage = {
    items,
    failing: false,
    getItem(key: string) {
      if (storage.failing) throw new DOMException("denied", "SecurityError");
      return items.get(key) ?? null;
    },
    setItem(key: string, value: string) {
      if (storage.failing) throw new DOMException("full", "QuotaExceededError");
      items.set(key, value);
    },
    removeItem(key: string) {
      if (storage.failing) throw new DOMException("denied", "SecurityError");
      items.delete(key);
    },
  };
  return storage;
}

describe("createWebTokenStore", () => {
  it("keeps the token under the session key", () => {
    const storage = memoryStorage();
    const store = createWebTokenStore(storage);
    store.set("t1");
    expect(storage.items.get(SESSION_STORAGE_KEY)).toBe("t1");
    expect(createWebTokenStore(storage).get()).toBe("t1");
    store.clear();
    expect(storage.items.has(SESSION_STORAGE_KEY)).toBe(false);
    expect(store.get()).toBeNull();
  });

  it("answers from memory while storage throws, and uses storage again after a write succeeds", () => {
    const storage = memoryStorage();
    const store = createWebTokenStore(storage);
    storage.failing = true;
    expect(() => store.set("t1")).not.toThrow();
    expect(store.get()).toBe("t1");

    storage.failing = false;
    expect(store.get()).toBe("t1");
    storage.items.set(SESSION_STORAGE_KEY, "from-another-tab");
    expect(store.get()).toBe("t1");

    store.set("t2");
    storage.items.set(SESSION_STORAGE_KEY, "from-another-tab");
    expect(store.get()).toBe("from-another-tab");
  });

  it("falls back to memory when a read throws", () => {
    const storage = memoryStorage();
    const store = createWebTokenStore(storage);
    store.set("t1");
    storage.failing = true;
    expect(store.get()).toBe("t1");
    expect(() => store.clear()).not.toThrow();
    expect(store.get()).toBeNull();
  });

  it("works from memory alone without storage", () => {
    const store = createWebTokenStore(null);
    expect(store.get()).toBeNull();
    store.set("t1");
    expect(store.get()).toBe("t1");
    store.clear();
    expect(store.get()).toBeNull();
  });
});

describe("pageTokenStore", () => {
  it.each([
    ["token", "left-by-an-earlier-build", "Bearer left-by-an-earlier-build", true],
    ["cookie", null, null, false],
  ] as const)("in %s mode a stored token is read %j and sent as %j", async (mode, read, authorization, kept) => {
    const storage = memoryStorage();
    storage.items.set(SESSION_STORAGE_KEY, "left-by-an-earlier-build");
    const store = pageTokenStore(mode, storage);
    expect(store.get()).toBe(read);
    expect(storage.items.has(SESSION_STORAGE_KEY)).toBe(kept);

    const sent: Headers[] = [];
    const requester = createRequester({
      fetch: (_url, init) => {
        sent.push(new Headers(init.headers));
        return Promise.resolve(Response.json({}));
      },
      tokenStore: store,
      base: () => "https://host/api",
    });
    await requester.apiJson("/me");
    expect(sent[0]?.get("authorization") ?? null).toBe(authorization);
  });

  it("in cookie mode works from memory when storage may not be touched", () => {
    const storage = memoryStorage();
    storage.failing = true;
    const store = pageTokenStore("cookie", storage);
    expect(store.get()).toBeNull();
    store.set("t1");
    expect(store.get()).toBe("t1");
  });
});

describe("tokenStore", () => {
  it("forwards to whichever store is installed", () => {
    const first = createWebTokenStore(null);
    const second = createWebTokenStore(null);
    setTokenStore(first);
    tokenStore.set("a");
    setTokenStore(second);
    expect(tokenStore.get()).toBeNull();
    tokenStore.set("b");
    expect(first.get()).toBe("a");
    expect(second.get()).toBe("b");
  });
});
