import { describe, expect, it, vi } from "vitest";
import { createKeychainTokenStore, type KeychainTokenStore } from "./keychainTokenStore.ts";
import { deferred, FakeBridge, shellRefusal } from "./testing/fakeBridge.ts";

function writesOf(bridge: FakeBridge): string[] {
  return bridge.calls
    .filter(({ command }) => command === "secret_set" || command === "secret_delete")
    .map(({ command, args }) => (command === "secret_set" ? `set ${String(args?.["value"])}` : "delete"));
}

describe("keychain token store: the stored session", () => {
  it.each([
    ["a token", "tok-1", "tok-1"],
    ["an empty text", "", null],
    ["null", null, null],
    ["a number", 42, null],
  ])("reads %s as the session", async (_name, reply, token) => {
    const bridge = new FakeBridge({ secret_get: () => reply });
    const store = createKeychainTokenStore(bridge, { onDown: vi.fn() });
    await store.flush();
    expect(store.get()).toBe(token);
    expect(store.isDown()).toBe(false);
  });

  it("lets a token set before the read arrives win over the stored one", async () => {
    const read = deferred();
    const bridge = new FakeBridge({ secret_get: () => read.promise });
    const store = createKeychainTokenStore(bridge, { onDown: vi.fn() });
    store.set("fresh");
    read.resolve("stale");
    await store.flush();
    expect(store.get()).toBe("fresh");
    expect(writesOf(bridge)).toEqual(["set fresh"]);
  });

  it("never asks the shell on get", async () => {
    const bridge = new FakeBridge({ secret_get: () => "tok" });
    const store = createKeychainTokenStore(bridge, { onDown: vi.fn() });
    await store.flush();
    store.get();
    store.get();
    expect(bridge.log).toEqual(["secret_get"]);
  });
});

describe("keychain token store: the write queue", () => {
  it("sends stores one at a time in call order, after the read", async () => {
    const read = deferred();
    const firstWrite = deferred();
    const bridge = new FakeBridge({ secret_get: () => read.promise });
    bridge.reply("secret_set", (args) => (args?.["value"] === "a" ? firstWrite.promise : null));
    const store = createKeychainTokenStore(bridge, { onDown: vi.fn() });
    store.set("a");
    store.set("b");
    expect(store.get()).toBe("b");
    expect(bridge.log).toEqual(["secret_get"]);
    read.resolve(null);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(writesOf(bridge)).toEqual(["set a"]);
    firstWrite.resolve(null);
    await store.flush();
    expect(writesOf(bridge)).toEqual(["set a", "set b"]);
  });

  it("sends a clear before the read has answered at once, and no store queued before it", async () => {
    const read = deferred();
    const bridge = new FakeBridge({ secret_get: () => read.promise });
    const store = createKeychainTokenStore(bridge, { onDown: vi.fn() });
    store.set("a");
    store.clear();
    expect(store.get()).toBeNull();
    expect(bridge.log).toEqual(["secret_get", "secret_delete"]);
    read.resolve("stale");
    await store.flush();
    expect(store.get()).toBeNull();
    expect(writesOf(bridge)).toEqual(["delete"]);
  });

  it("treats setting an empty token as clearing it", async () => {
    const bridge = new FakeBridge({ secret_get: () => "tok" });
    const store = createKeychainTokenStore(bridge, { onDown: vi.fn() });
    await store.flush();
    store.set("");
    await store.flush();
    expect(store.get()).toBeNull();
    expect(writesOf(bridge)).toEqual(["delete"]);
  });

  // A store the keychain holds up (a prompt nobody answers yet) must not keep a sign-out from
  // the shell: a quit meanwhile would lose it, and the store would land and restore the session.
  it("sends a sign-out's delete at once while a store waits, and drops the stores queued before it", async () => {
    const hanging = deferred();
    const bridge = new FakeBridge({ secret_get: () => null });
    bridge.reply("secret_set", (args) => (args?.["value"] === "first" ? hanging.promise : null));
    const store = createKeychainTokenStore(bridge, { onDown: vi.fn() });
    await store.flush();
    store.set("first");
    await new Promise((resolve) => setTimeout(resolve, 0));
    store.set("queued");
    store.clear();
    expect(writesOf(bridge)).toEqual(["set first", "delete"]);
    store.set("after");
    let flushed = false;
    const flushing = store.flush().then(() => (flushed = true));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(flushed).toBe(false);
    expect(writesOf(bridge)).toEqual(["set first", "delete"]);
    hanging.resolve(null);
    await flushing;
    expect(writesOf(bridge)).toEqual(["set first", "delete", "set after"]);
    expect(store.get()).toBe("after");
  });

  it("flush waits for the last queued write", async () => {
    const write = deferred();
    const bridge = new FakeBridge({ secret_set: () => write.promise });
    const store = createKeychainTokenStore(bridge, { onDown: vi.fn() });
    store.set("a");
    let flushed = false;
    const flushing = store.flush().then(() => (flushed = true));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(flushed).toBe(false);
    write.resolve(null);
    await flushing;
    expect(flushed).toBe(true);
  });
});

describe("keychain token store: down state", () => {
  it("follows a refused store with a delete, tells once, and still sends every later write", async () => {
    const onDown = vi.fn();
    const bridge = new FakeBridge({ secret_get: () => "older-session" });
    bridge.reply("secret_set", (args) => (args?.["value"] === "a".repeat(5000) ? shellRefusal("secret: too long") : null));
    const store = createKeychainTokenStore(bridge, { onDown });
    store.set("a".repeat(5000));
    store.set("b");
    await store.flush();
    store.set("a".repeat(5000));
    await store.flush();
    store.clear();
    store.set("c");
    await store.flush();
    expect(writesOf(bridge)).toEqual([
      `set ${"a".repeat(5000)}`,
      "delete",
      "set b",
      `set ${"a".repeat(5000)}`,
      "delete",
      "delete",
      "set c",
    ]);
    expect(onDown.mock.calls).toEqual([["secret: too long"]]);
    expect(store.isDown()).toBe(true);
    expect(store.get()).toBe("c");
  });

  it("still sends the sign-out's delete when a delete fails too", async () => {
    const onDown = vi.fn();
    const bridge = new FakeBridge({ secret_get: () => shellRefusal("secret: locked") });
    bridge.reply("secret_delete", () => shellRefusal("secret: locked"));
    const store = createKeychainTokenStore(bridge, { onDown });
    store.clear();
    store.clear();
    await store.flush();
    expect(writesOf(bridge)).toEqual(["delete", "delete"]);
    expect(store.isDown()).toBe(true);
    expect(onDown).not.toHaveBeenCalled();
  });

  it("goes down at once when the read fails, tells at the next sign-in, and leaves later stores to the shell", async () => {
    const onDown = vi.fn();
    const bridge = new FakeBridge({ secret_get: () => Promise.reject(new Error("secret: locked")) });
    const store = createKeychainTokenStore(bridge, { onDown });
    await store.flush();
    expect(store.isDown()).toBe(true);
    expect(onDown).not.toHaveBeenCalled();
    store.set("signed-in");
    expect(onDown.mock.calls).toEqual([["secret: locked"]]);
    await store.flush();
    expect(store.get()).toBe("signed-in");
    expect(writesOf(bridge)).toEqual(["set signed-in"]);
    store.clear();
    await store.flush();
    expect(writesOf(bridge)).toEqual(["set signed-in", "delete"]);
  });

  // The notice says a sign-in cannot be kept: after a sign-out there is none, and it comes once
  // someone signs in again while the keychain is down.
  it.each([
    ["the shell tells of it", (store: KeychainTokenStore) => store.markDown("secret-down")],
    ["the delete is refused", () => {}],
  ])("tells nothing of a failure during a sign-out when %s, and tells at the next sign-in", async (_name, fail) => {
    const onDown = vi.fn();
    const bridge = new FakeBridge({ secret_get: () => "tok" });
    bridge.reply("secret_delete", () => shellRefusal("secret: locked"));
    const store = createKeychainTokenStore(bridge, { onDown });
    await store.flush();
    store.clear();
    fail(store);
    await store.flush();
    expect(store.isDown()).toBe(true);
    expect(onDown).not.toHaveBeenCalled();
    store.set("again");
    store.set("and again");
    expect(onDown).toHaveBeenCalledTimes(1);
  });

  it("tells at once of a failure the shell reports while someone is signed in", async () => {
    const onDown = vi.fn();
    const store = createKeychainTokenStore(new FakeBridge({ secret_get: () => "tok" }), { onDown });
    await store.flush();
    store.markDown("secret-down");
    store.markDown("again");
    expect(onDown.mock.calls).toEqual([["secret-down"]]);
  });

  it("keeps working when the down callback throws", async () => {
    const bridge = new FakeBridge({ secret_get: () => shellRefusal("secret: locked") });
    const store = createKeychainTokenStore(bridge, {
      onDown: () => {
        throw new Error("notice failed");
      },
    });
    await expect(store.flush()).resolves.toBeUndefined();
    store.set("x");
    expect(store.get()).toBe("x");
  });
});
