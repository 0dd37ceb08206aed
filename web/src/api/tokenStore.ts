import { sessionMode } from "./session";
import { pageLocalStorage, pageTokenStore } from "./webTokenStore";

/** Where the session token lives: browser storage, or the keychain inside the shell. */
export interface TokenStore {
  get(): string | null;
  set(token: string): void;
  clear(): void;
}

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
