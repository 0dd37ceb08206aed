import type { TokenStore } from "../api/tokenStore.ts";
import { tryInvoke, type ShellBridge } from "./bridge.ts";

export interface KeychainTokenStore extends TokenStore {
  /** Resolves once the initial read and every write queued so far have finished. */
  flush: () => Promise<void>;
  /** True after the first keychain failure. */
  isDown: () => boolean;
  /** The shell tells of a keychain failure: the store goes down as after one of its own. */
  markDown: (error: string) => void;
}

export interface KeychainTokenStoreOptions {
  /**
   * Called once, with the first failure's text, when the keychain has failed and the store
   * holds a session: at the failure, or when a session is next set. A failure while no one is
   * signed in (a sign-out's delete) tells nothing: there is no sign-in that goes unsaved.
   */
  onDown: (error: string) => void;
}

/**
 * The session token kept in the shell's keychain. Reads come from memory; stores go to the
 * shell one at a time, in call order. A sign-out's delete goes at once, even while a store still
 * waits for its answer (a keychain prompt nobody has answered yet): the shell keeps the
 * keychain's order itself, and a quit meanwhile must not lose the sign-out. Stores queued before
 * that delete are dropped. Every write is sent, also after a failure: the shell itself keeps
 * the session in memory while its keychain is down.
 */
export function createKeychainTokenStore(bridge: ShellBridge, { onDown }: KeychainTokenStoreOptions): KeychainTokenStore {
  let token: string | null = null;
  let down: { error: string; told: boolean } | null = null;
  // A set or clear before the stored token arrives wins over it.
  let changedLocally = false;
  // Counts the sign-outs, so a store queued before one is not sent after it.
  let clears = 0;

  function tellDown(): void {
    if (!down || down.told || token === null) return;
    down.told = true;
    try {
      onDown(down.error);
    } catch {
      // The notice is best effort; the store works on from memory.
    }
  }

  function markDown(error: string): void {
    if (down) return;
    down = { error, told: false };
    tellDown();
  }

  let queue: Promise<void> = tryInvoke(bridge, "secret_get").then((result) => {
    if (!result.ok) markDown(result.error);
    else if (!changedLocally && typeof result.value === "string" && result.value !== "") token = result.value;
  });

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
    clears += 1;
    const deleted = sendDelete();
    queue = queue.then(() => deleted);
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
      tellDown();
      const queuedAt = clears;
      queue = queue.then(() => (queuedAt === clears ? sendStore(value) : undefined));
    },
    clear,
    flush: () => queue,
    isDown: () => down !== null,
    markDown,
  };
}
