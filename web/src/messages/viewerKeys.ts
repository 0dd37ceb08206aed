/** Which sibling an arrow key asks for in the file viewer. */
export type SiblingStep = "previous" | "next";

/**
 * The sibling an arrow key shows, or null when the key is another one or the focused control
 * uses the arrows itself (a media element seeks, a sideways scroller scrolls).
 */
export function siblingStep(key: string, focusUsesArrows: boolean): SiblingStep | null {
  if (focusUsesArrows) return null;
  if (key === "ArrowLeft") return "previous";
  if (key === "ArrowRight") return "next";
  return null;
}

const VIEWER_SELECTOR = ".fv";

function scrollsSideways(element: Element): boolean {
  if (element.scrollWidth <= element.clientWidth) return false;
  const overflow = getComputedStyle(element).overflowX;
  return overflow === "auto" || overflow === "scroll";
}

/**
 * Whether left and right belong to the focused element: a video or audio element, or an
 * element (or one around it, up to the viewer) that can scroll sideways.
 */
export function focusUsesArrows(target: EventTarget | null): boolean {
  for (let element = target instanceof Element ? target : null; element !== null; element = element.parentElement) {
    if (element instanceof HTMLMediaElement || scrollsSideways(element)) return true;
    if (element.matches(VIEWER_SELECTOR)) return false;
  }
  return false;
}

/**
 * A preview frame that takes the focus keeps every key to itself, Escape included, and its
 * document is another origin's: once focus moves into one, the viewer takes it back. The
 * frame still answers the pointer (scrolling, links, its own buttons).
 */
export function returnFocusFromFrame(): void {
  const active = document.activeElement;
  if (!(active instanceof HTMLIFrameElement)) return;
  active.closest<HTMLElement>(VIEWER_SELECTOR)?.focus();
}
