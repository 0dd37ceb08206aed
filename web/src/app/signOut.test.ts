// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { createKeychainTokenStore } from "../shell/keychainTokenStore.ts";
import { deferred, FakeBridge, shellRefusal } from "../shell/testing/fakeBridge.ts";
import { LOGOUT_WAIT_MS, signOut, type SignOutEnv } from "./signOut.ts";

afterEach(() => {
  localStorage.clear();
  vi.useRealTimers();
});

async function signedInKeychain() {
  const bridge = new FakeBridge({ secret_get: () => "stored-token" });
  const store = createKeychainTokenStore(bridge, { onDown: () => {} });
  await store.flush();
  return { bridge, store };
}

function offlineEnv(overrides: Partial<SignOutEnv>, log: string[]): SignOutEnv {
  return {
    storage: () => localStorage,
    logout: () => {
      log.push("logout");
      return Promise.reject(new TypeError("Failed to fetch"));
    },
    clearToken: () => log.push("clear"),
    tokenWritesDone: () => {
      log.push("flushed");
      return Promise.resolve();
    },
    load: (path) => log.push(`load ${path}`),
    ...overrides,
  };
}

describe("signOut", () => {
  it("removes only the drafts, even while offline, and lands on /login", async () => {
    localStorage.setItem("qd:draft:c1", "half a thought");
    localStorage.setItem("qd:draft:c2:thread:m9", "reply");
    localStorage.setItem("qd:theme", "dark");
    localStorage.setItem("qd:detailsW", "320");
    localStorage.setItem("tallowin.installState", "existing");
    const log: string[] = [];

    await signOut(offlineEnv({}, log));

    expect(log).toEqual(["logout", "clear", "flushed", "load /login"]);
    expect(Object.keys(localStorage).sort()).toEqual(["qd:detailsW", "qd:theme", "tallowin.installState"]);
  });

  it("waits for the keychain delete before leaving the page", async () => {
    const { bridge, store } = await signedInKeychain();
    const deleted = deferred<null>();
    bridge.reply("secret_delete", () => deleted.promise);
    const loads: string[] = [];

    const done = signOut(
      offlineEnv({ clearToken: () => store.clear(), tokenWritesDone: () => store.flush(), load: (path) => loads.push(path) }, []),
    );
    await new Promise((resolve) => setTimeout(resolve, 0));

    expect(store.get()).toBeNull();
    expect(bridge.log).toContain("secret_delete");
    expect(loads).toEqual([]);

    deleted.resolve(null);
    await done;
    expect(loads).toEqual(["/login"]);
  });

  it("still leaves when the keychain delete fails or storage is unreadable", async () => {
    const { bridge, store } = await signedInKeychain();
    bridge.reply("secret_delete", () => shellRefusal("secret: keychain unavailable"));
    const loads: string[] = [];

    await signOut(
      offlineEnv(
        {
          storage: () => {
            throw new DOMException("denied", "SecurityError");
          },
          clearToken: () => store.clear(),
          tokenWritesDone: () => store.flush(),
          load: (path) => loads.push(path),
        },
        [],
      ),
    );

    expect(loads).toEqual(["/login"]);
    expect(store.get()).toBeNull();
  });

  it("forgets the token and deletes the keychain copy at once, and leaves after a while when the server never answers", async () => {
    vi.useFakeTimers();
    const { bridge, store } = await signedInKeychain();
    const sentWith: (string | null)[] = [];
    const loads: string[] = [];

    const done = signOut(
      offlineEnv(
        {
          logout: () => {
            sentWith.push(store.get());
            return new Promise(() => {});
          },
          clearToken: () => store.clear(),
          tokenWritesDone: () => store.flush(),
          load: (path) => loads.push(path),
        },
        [],
      ),
    );
    await vi.advanceTimersByTimeAsync(0);

    expect(sentWith).toEqual(["stored-token"]);
    expect(store.get()).toBeNull();
    expect(bridge.log).toContain("secret_delete");
    expect(loads).toEqual([]);

    await vi.advanceTimersByTimeAsync(LOGOUT_WAIT_MS);
    await done;
    expect(loads).toEqual(["/login"]);
  });

  it("leaves as soon as the server has answered", async () => {
    vi.useFakeTimers();
    const log: string[] = [];
    const done = signOut(offlineEnv({ logout: () => Promise.resolve(log.push("logout")) }, log));
    await vi.advanceTimersByTimeAsync(0);
    await done;
    expect(log).toEqual(["logout", "clear", "flushed", "load /login"]);
  });
});
