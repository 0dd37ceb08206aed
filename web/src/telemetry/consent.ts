import { USAGE_STATS_KEY, type TelemetryStorage } from "./storageKeys.ts";

export interface ConsentStore {
  readonly get: () => boolean;
  readonly set: (consented: boolean) => void;
  /** Returns an unsubscribe function. */
  readonly subscribe: (listener: () => void) => () => void;
}

/**
 * The user's consent to usage statistics, kept in storage. Absent or
 * unreadable storage falls back to the last value set on this page (false at first).
 */
export function createConsentStore(storage: Pick<TelemetryStorage, "getItem" | "setItem"> | null): ConsentStore {
  let memory = false;
  const listeners = new Set<() => void>();

  return {
    get() {
      if (storage === null) return memory;
      try {
        return storage.getItem(USAGE_STATS_KEY) === "1";
      } catch {
        return memory;
      }
    },
    set(consented) {
      memory = consented;
      try {
        storage?.setItem(USAGE_STATS_KEY, consented ? "1" : "0");
      } catch {
        // The value stays in memory for the page's life.
      }
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}
