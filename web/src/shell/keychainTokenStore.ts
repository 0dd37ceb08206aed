import type { TokenStore } from "../api/tokenStore.ts";
import { tryInvoke, type ShellBridge } from "./bridge.ts";

export interface KeychainTokenStore extends TokenStore {
  /** Resolves once the initial read and every write queued so far have finished. */
  flush(): Promise<void>;
  /** True after the first keychain failure; from then on a new token lives only in memory. */
  isDown(): boolean;
}

export interface KeychainTokenStoreOptions {
  /** Called once, with the error text, at the first failure. */
  onDown(error: string): void;
}

/**
 * The session token kept in the shell's keychain. Reads come from memory;
 * writes go to the shell one at a time, in call order.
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

  // Once down, a set is skipped; a delete is always sent, or the session signed out of would
  // come back at the next launch.
  function enqueue(write: () => ReturnType<typeof tryInvoke>, whileDown: "skip" | "send"): void {
    queue = queue.then(async () => {
      if (down && whileDown === "skip") return;
      const result = await write();
      if (!result.ok) markDown(result.error);
    });
  }

  function clear(): void {
    changedLocally = true;
    token = null;
    enqueue(() => tryInvoke(bridge, "secret_delete"), "send");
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
      enqueue(() => tryInvoke(bridge, "secret_set", { value }), "skip");
    },
    clear,
    flush: () => queue,
    isDown: () => down,
  };
}
