/** What the catch-up reads and sets of the virtualiser. */
export interface TrackedScroll {
  scrollOffset: number | null;
}

/**
 * Brings the virtualiser's scroll position up to the element's before rows are put in front.
 * The element can have moved since its last scroll event was delivered (a wheel step, a scroll
 * by the page) when an older page arrives; anchored at the stale position, the rows would jump
 * back by that much. A correction the virtualiser holds back from the element (`held`, not 0)
 * means the two differ on purpose, and they are left alone.
 */
export function catchUpWithElement(scroll: TrackedScroll, element: { scrollTop: number }, held: number): void {
  if (held !== 0 || scroll.scrollOffset === null) return;
  if (Math.abs(element.scrollTop - scroll.scrollOffset) >= 1) scroll.scrollOffset = element.scrollTop;
}
