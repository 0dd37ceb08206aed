import { pageLocalStorage } from "./pageGlobals.ts";
import { sessionMode } from "./session.ts";
import type { TokenStore } from "./tokenStoreType.ts";
import { pageTokenStore } from "./webTokenStore.ts";

export type { TokenStore };

let installed: TokenStore = pageTokenStore(sessionMode(), pageLocalStorage());

/** The one facade every caller uses; it forwards to whichever store is installed. */
export const tokenStore: TokenStore = {
  get: () => installed.get(),
  set: (token) => installed.set(token),
  clear: () => installed.clear(),
};

/** Replaces the store behind `tokenStore`; callers keep their reference to the facade. */
export function setTokenStore(store: TokenStore): void {
  installed = store;
}
