/** The part of the browser's Storage the page's stores use. */
type KeyValueStorage = Pick<Storage, "getItem" | "setItem" | "removeItem" | "length">;

/** An in-memory storage for tests; `failing` makes every call throw. */
export function memoryStorage(
  initial: Record<string, string> = {},
  failing = false,
): KeyValueStorage & {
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
    removeItem(key) {
      guard();
      items.delete(key);
    },
  };
}
