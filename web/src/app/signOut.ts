import { api, tokenStore } from "../api/index.ts";
// The draft store alone, not the composer's index: the composer belongs to the conversation chunk.
import { clearAllDrafts } from "../composer/drafts.ts";
import { flushTokenWrites } from "../shell/index.ts";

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

/**
 * Signs out: drafts removed, the server told (its failure ignored, so an offline sign-out still
 * completes), the token forgotten and its keychain delete awaited, then "/login" loaded.
 */
export async function signOut(env: SignOutEnv = pageEnv): Promise<void> {
  clearAllDrafts(env.storage);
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
