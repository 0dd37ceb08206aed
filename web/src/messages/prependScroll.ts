/** What the preparation reads and sets of the virtualiser. */
export interface TrackedScroll {
  scrollOffset: number | null;
  scrollDirection: "forward" | "backward" | null;
}

/**
 * Readies the virtualiser's view of the scroll before older rows are put in front.
 * - Its position is brought up to the element's: the element can have moved since its last scroll
 *   event was delivered (a wheel step, a scroll by the page); anchored at the stale position, the
 *   rows would jump back by that much. A correction the virtualiser holds back from the element
 *   (`held`, not 0) means the two differ on purpose, and the position is left alone.
 * - The reader's scroll direction is forgotten: the rows put in front are no scroll of theirs, and
 *   a row above the view that changes with them (the old first row joining the group of the row
 *   now above it) moves the view along, as it would at rest, instead of being taken for the
 *   jitter of a scroll upwards.
 */
export function prepareForPrepend(scroll: TrackedScroll, element: { scrollTop: number }, held: number): void {
  scroll.scrollDirection = null;
  if (held !== 0 || scroll.scrollOffset === null) return;
  if (Math.abs(element.scrollTop - scroll.scrollOffset) >= 1) scroll.scrollOffset = element.scrollTop;
}
