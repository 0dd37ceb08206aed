import { describe, expect, it, vi } from "vitest";
import { createConsentStore } from "./consent.ts";
import { recordInstallState } from "./installState.ts";
import { INSTALL_STATE_KEY, USAGE_STATS_KEY } from "./storageKeys.ts";
import { memoryStorage } from "../state/testing/memoryStorage.ts";

describe("createConsentStore", () => {
  it.each([
    [{}, false],
    [{ [USAGE_STATS_KEY]: "1" }, true],
    [{ [USAGE_STATS_KEY]: "0" }, false],
    [{ [USAGE_STATS_KEY]: "true" }, false],
  ])("reads %j as %s", (initial, expected) => {
    expect(createConsentStore(memoryStorage(initial)).get()).toBe(expected);
  });

  it.each([
    [true, "1"],
    [false, "0"],
  ])("writes %s as %j and tells every subscriber", (consented, stored) => {
    const storage = memoryStorage();
    const store = createConsentStore(storage);
    const first = vi.fn();
    const second = vi.fn();
    store.subscribe(first);
    const unsubscribe = store.subscribe(second);
    store.set(consented);
    unsubscribe();
    store.set(consented);
    expect(storage.items.get(USAGE_STATS_KEY)).toBe(stored);
    expect(store.get()).toBe(consented);
    expect(first).toHaveBeenCalledTimes(2);
    expect(second).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["throwing", memoryStorage({}, true)],
    ["absent", null],
  ])("keeps consent in memory when storage is %s", (_case, storage) => {
    const store = createConsentStore(storage);
    expect(store.get()).toBe(false);
    expect(() => store.set(true)).not.toThrow();
    expect(store.get()).toBe(true);
  });
});

describe("recordInstallState", () => {
  it.each([
    ["empty storage", {}, "fresh"],
    ["storage holding keys", { "tallowin.session": "t" }, "existing"],
    ["an install state already written", { [INSTALL_STATE_KEY]: "fresh", other: "x" }, "fresh"],
  ])("records %s", (_case, initial, expected) => {
    const storage = memoryStorage(initial);
    recordInstallState(storage);
    recordInstallState(storage);
    expect(storage.items.get(INSTALL_STATE_KEY)).toBe(expected);
  });

  it.each([
    ["throwing", memoryStorage({}, true)],
    ["absent", null],
  ])("ignores %s storage", (_case, storage) => {
    expect(() => recordInstallState(storage)).not.toThrow();
  });
});
