import { api, tokenStore } from "../api/index.ts";
import { clearAllDrafts } from "../composer/index.ts";
import { flushTokenWrites } from "../shell/index.ts";

export interface SignOutEnv {
  readonly storage: () => Pick<Storage, "length" | "key" | "removeItem"> | null;
  /** Tells the server; the request reads the token when it is made, before its first await. */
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

/** How long the sign-out waits for the server's answer before it leaves anyway. */
export const LOGOUT_WAIT_MS = 3000;

function settledWithin(promise: Promise<unknown>, ms: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    void promise
      .then(
        () => resolve(),
        () => resolve(),
      )
      .finally(() => clearTimeout(timer));
  });
}

/**
 * Signs out: drafts removed, the server told, the token forgotten as soon as that request is on
 * its way (so a quit while the server is slow to answer cannot keep the session), then "/login"
 * loaded once the keychain delete has finished and the server has answered or the wait is over.
 * A failed logout is ignored, so an offline sign-out still completes.
 */
export async function signOut(env: SignOutEnv = pageEnv): Promise<void> {
  clearAllDrafts(env.storage);
  const logout = env.logout();
  env.clearToken();
  await Promise.all([
    settledWithin(logout, LOGOUT_WAIT_MS),
    // A failed keychain write has already marked the keychain down for this run.
    env.tokenWritesDone().catch(() => {}),
  ]);
  env.load("/login");
}
