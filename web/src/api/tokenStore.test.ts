// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { SESSION_STORAGE_KEY } from "./webTokenStore.ts";

afterEach(() => {
  vi.unstubAllEnvs();
  vi.resetModules();
  localStorage.clear();
});

/** The page's token store as a fresh page load builds it, with the build's session mode. */
async function pageStoreWithMode(mode: string) {
  vi.stubEnv("VITE_SESSION_MODE", mode);
  vi.resetModules();
  return (await import("./tokenStore.ts")).tokenStore;
}

describe("the page's first token store", () => {
  it.each([
    ["token", "left-in-storage", true],
    ["cookie", null, false],
  ] as const)("in %s mode reads %j from storage", async (mode, read, kept) => {
    localStorage.setItem(SESSION_STORAGE_KEY, "left-in-storage");
    const store = await pageStoreWithMode(mode);
    expect(store.get()).toBe(read);
    expect(localStorage.getItem(SESSION_STORAGE_KEY) !== null).toBe(kept);
  });
});
