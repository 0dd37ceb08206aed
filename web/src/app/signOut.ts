import { api, tokenStore } from "../api/index.ts";
import { flushTokenWrites } from "../shell/index.ts";

/** Stored drafts begin with this prefix, followed by their scope. */
export const DRAFT_KEY_PREFIX = "qd:draft:";

export interface SignOutEnv {
  readonly storage: () => Pick<Storage, "length" | "key" | "removeItem"> | null;
  readonly logout: () => Promise<unknown>;
  readonly clearToken: () => void;
  /** Resolves once the token store's queued writes (the keychain delete) have finished. */
  readonly tokenWritesDone: () => Promise<void>;
  /** A full page load, which resets every in-page state. */
  readonly load: (path: string) => void;
}

const pageEnv: SignOutEnv = {
  storage: () => window.localStorage,
  logout: () => api.post("/auth/logout"),
  clearToken: () => tokenStore.clear(),
  tokenWritesDone: flushTokenWrites,
  load: (path) => window.location.assign(path),
};

/** Removes every stored draft; unreadable storage is left alone. */
export function removeStoredDrafts(readStorage: () => Pick<Storage, "length" | "key" | "removeItem"> | null): void {
  try {
    const storage = readStorage();
    if (storage === null) return;
    const keys: string[] = [];
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key?.startsWith(DRAFT_KEY_PREFIX)) keys.push(key);
    }
    for (const key of keys) storage.removeItem(key);
  } catch {
    // Unreadable storage holds no drafts this page could remove.
  }
}

/**
 * Signs out: drafts removed, the server told (its failure ignored, so an offline sign-out still
 * completes), the token forgotten and its keychain delete awaited, then "/login" loaded.
 */
export async function signOut(env: SignOutEnv = pageEnv): Promise<void> {
  removeStoredDrafts(env.storage);
  try {
    await env.logout();
  } catch {
    // The local session ends either way.
  }
  env.clearToken();
  try {
    await env.tokenWritesDone();
  } catch {
    // A failed keychain write has already marked the keychain down for this run.
  }
  env.load("/login");
}
