import { useLayoutEffect, useState, type RefObject } from "react";

/**
 * Whether a text is no wider than a box: `sample` holds the text, hidden and set in the box's
 * font, and its whole width (its scroll width, where the sample is cut to its container) is
 * measured against the box's inner width. Checked again whenever either changes size: a resized
 * window, a neighbour that grows, a font that arrives, another text.
 */
export function useTextFits(sample: RefObject<HTMLElement | null>, box: RefObject<HTMLElement | null>): boolean {
  const [fits, setFits] = useState(true);
  useLayoutEffect(() => {
    const text = sample.current;
    const room = box.current;
    if (text === null || room === null) return;
    const check = () => setFits(text.scrollWidth <= room.clientWidth);
    check();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(check);
    observer.observe(text);
    observer.observe(room);
    return () => observer.disconnect();
  }, [sample, box]);
  return fits;
}
