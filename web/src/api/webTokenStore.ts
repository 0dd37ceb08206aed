import type { SessionMode } from "./session.ts";
import type { TokenStore } from "./tokenStoreType.ts";

export const SESSION_STORAGE_KEY = "tallowin.session";

/** The part of the browser's Storage that the token store uses. */
export type KeyValueStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/**
 * A token store over browser storage. Storage that throws never fails a call:
 * the store then answers from its memory copy until a later write succeeds.
 */
export function createWebTokenStore(storage: KeyValueStorage | null): TokenStore {
  let memory: string | null = null;
  let usable = storage !== null;

  return {
    get() {
      if (storage !== null && usable) {
        try {
          return storage.getItem(SESSION_STORAGE_KEY);
        } catch {
          usable = false;
        }
      }
      return memory;
    },
    set(token) {
      memory = token;
      if (storage === null) return;
      try {
        storage.setItem(SESSION_STORAGE_KEY, token);
        usable = true;
      } catch {
        usable = false;
      }
    },
    clear() {
      memory = null;
      if (storage === null) return;
      try {
        storage.removeItem(SESSION_STORAGE_KEY);
      } catch {
        usable = false;
      }
    },
  };
}

/**
 * The page's first token store. In token mode it keeps the token in browser storage. In cookie
 * mode the server's cookie is the session: a token that an earlier build kept in storage is
 * removed and never read (it would go out as a bearer token), and nothing is written there.
 */
export function pageTokenStore(mode: SessionMode, storage: KeyValueStorage | null): TokenStore {
  if (mode === "token") return createWebTokenStore(storage);
  try {
    storage?.removeItem(SESSION_STORAGE_KEY);
  } catch {
    // Storage that may not be touched holds nothing this page reads.
  }
  return createWebTokenStore(null);
}
