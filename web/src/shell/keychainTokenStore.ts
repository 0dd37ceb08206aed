import type { TokenStore } from "../api/tokenStore.ts";
import { tryInvoke, type ShellBridge } from "./bridge.ts";

export interface KeychainTokenStore extends TokenStore {
  /** Resolves once the initial read and every write queued so far have finished. */
  flush: () => Promise<void>;
  /** True after the first keychain failure, once the notice has been given. */
  isDown: () => boolean;
}

export interface KeychainTokenStoreOptions {
  /** Called once, with the error text, at the first failure. */
  onDown: (error: string) => void;
}

/**
 * The session token kept in the shell's keychain. Reads come from memory;
 * writes go to the shell one at a time, in call order. Every write is sent,
 * also after a failure: the shell itself keeps the session in memory while
 * its keychain is down.
 */
export function createKeychainTokenStore(bridge: ShellBridge, { onDown }: KeychainTokenStoreOptions): KeychainTokenStore {
  let token: string | null = null;
  let down = false;
  // A set or clear before the stored token arrives wins over it.
  let changedLocally = false;

  function markDown(error: string): void {
    if (down) return;
    down = true;
    try {
      onDown(error);
    } catch {
      // The notice is best effort; the store works on from memory.
    }
  }

  let queue: Promise<void> = tryInvoke(bridge, "secret_get").then((result) => {
    if (!result.ok) markDown(result.error);
    else if (!changedLocally && typeof result.value === "string" && result.value !== "") token = result.value;
  });

  function enqueue(write: () => Promise<void>): void {
    queue = queue.then(write);
  }

  async function sendDelete(): Promise<void> {
    const result = await tryInvoke(bridge, "secret_delete");
    if (!result.ok) markDown(result.error);
  }

  // A refused store leaves the keychain holding the session before it, which a restart would
  // bring back: it is deleted at once, before any later write.
  async function sendStore(value: string): Promise<void> {
    const result = await tryInvoke(bridge, "secret_set", { value });
    if (result.ok) return;
    markDown(result.error);
    await sendDelete();
  }

  function clear(): void {
    changedLocally = true;
    token = null;
    enqueue(sendDelete);
  }

  return {
    get: () => token,
    set(value) {
      if (value === "") {
        clear();
        return;
      }
      changedLocally = true;
      token = value;
      enqueue(() => sendStore(value));
    },
    clear,
    flush: () => queue,
    isDown: () => down,
  };
}
