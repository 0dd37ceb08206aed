import type { TelemetryStorage } from "./storageKeys";

/** An in-memory storage for tests; `failing` makes every call throw. */
export function memoryStorage(initial: Record<string, string> = {}, failing = false): TelemetryStorage & {
  readonly items: Map<string, string>;
} {
  const items = new Map(Object.entries(initial));
  const guard = (): void => {
    if (failing) throw new DOMException("blocked", "SecurityError");
  };
  return {
    items,
    get length() {
      guard();
      return items.size;
    },
    getItem(key) {
      guard();
      return items.get(key) ?? null;
    },
    setItem(key, value) {
      guard();
      items.set(key, value);
    },
  };
}
