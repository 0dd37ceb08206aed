import { useLayoutEffect, useRef } from "react";

/**
 * The value of the latest committed draw, for handlers and long-lived callbacks that run after it
 * (a key pressed, a send that ends) and must see what the screen shows then. It is written in a
 * layout effect, so it never runs ahead of what was committed.
 */
export function useLatest<T>(value: T): { readonly current: T } {
  const latest = useRef(value);
  useLayoutEffect(() => {
    latest.current = value;
  });
  return latest;
}
