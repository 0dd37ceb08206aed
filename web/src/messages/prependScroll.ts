/** What the preparation reads and sets of the virtualiser. */
export interface TrackedScroll {
  scrollOffset: number | null;
  scrollDirection: "forward" | "backward" | null;
}

/**
 * Readies the virtualiser's view of the scroll before older rows are put in front.
 * - Its position is brought up to the element's: the element can have moved since its last scroll
 *   event was delivered (a wheel step, a scroll by the page); anchored at the stale position, the
 *   rows would jump back by that much. While the virtualiser holds a correction back from the
 *   element (`held`, during a wheel gesture), its position is the element's plus that correction:
 *   a reader's nudge then moves both, and is kept too.
 * - The reader's scroll direction is forgotten: the rows put in front are no scroll of theirs, and
 *   a row above the view that changes with them (the old first row joining the group of the row
 *   now above it) moves the view along, as it would at rest, instead of being taken for the
 *   jitter of a scroll upwards.
 */
export function prepareForPrepend(scroll: TrackedScroll, element: { scrollTop: number }, held: number): void {
  scroll.scrollDirection = null;
  if (scroll.scrollOffset === null) return;
  const position = element.scrollTop + held;
  if (Math.abs(position - scroll.scrollOffset) >= 1) scroll.scrollOffset = position;
}
