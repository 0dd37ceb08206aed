import { useVirtualizer, type Range, type ReactVirtualizer, type Virtualizer } from "@tanstack/react-virtual";
import { useCallback, useRef } from "react";
import type { Message } from "../state/index.ts";
import { observedSize } from "../ui/index.ts";
import { prepareForPrepend } from "./prependScroll.ts";
import { scrollRules } from "./scrollRules.ts";

export type RowsVirtualizer = Virtualizer<HTMLDivElement, Element>;

export interface RowsView {
  readonly virtualizer: RowsVirtualizer;
  /** For the element the rows are positioned in. */
  readonly containerRef: ReactVirtualizer<HTMLDivElement, Element>["containerRef"];
}

export interface RowsVirtualizerOptions {
  /** Oldest first. */
  rows: readonly Message[];
  /** The list's scrolling element, once it is in the page. */
  scrollElement: () => HTMLDivElement | null;
  /** The indexes drawn for a range; the same function while they are the same. */
  drawnIndexes: (range: Range) => number[];
  /** A row kept drawn wherever the list scrolls (the focused one, so the focus is never dropped). */
  keptIndex: number | null;
  /** The reader is near the end of the list. */
  nearEnd: boolean;
  /** The range moved or a scroll began or ended, the way the virtualiser tells it. */
  scrolled: (direction: RowsVirtualizer["scrollDirection"]) => void;
}

interface DrawnRows {
  readonly virtualizer: RowsVirtualizer;
  readonly firstId: string | undefined;
  readonly lastId: string | undefined;
  readonly count: number;
}

const estimatedRowHeight = () => scrollRules.estimatedRowHeight;

/** The virtualiser's hold on the scroll: a correction it keeps back from the element during a wheel gesture. */
function heldOffset(virtualizer: RowsVirtualizer): number {
  return (virtualizer as unknown as { _holdOffset: number })._holdOffset;
}

/**
 * The message list's virtualiser, and everything the list has to do with it while drawing: the
 * view brought up to date before older rows are put in front, the kept row added to each range,
 * and the anchoring that follows the reader. It compares each draw with the one before, so it
 * reads and writes refs while drawing; the list around it stays free of that.
 */
export function useRowsVirtualizer({ rows, scrollElement, drawnIndexes, keptIndex, nearEnd, scrolled }: RowsVirtualizerOptions): RowsView {
  const previous = useRef<DrawnRows | null>(null);
  const firstId = rows[0]?.id;
  const lastId = rows[rows.length - 1]?.id;
  // Older rows about to be put in front are anchored where the element is now.
  const element = scrollElement();
  if (previous.current !== null && element !== null && previous.current.firstId !== firstId) {
    const { virtualizer: last } = previous.current;
    prepareForPrepend(last, element, heldOffset(last));
  }
  const kept = useRef(keptIndex);
  kept.current = keptIndex;
  // Anchored at the end, the virtualiser keeps a reader at the end there and, when rows come at either
  // edge, the row at the top of the view in place; but each row's first size then costs a pass over
  // every row below it. So the list is anchored there only while the reader is near the end or rows
  // come at an edge.
  const edgesMove =
    previous.current === null ||
    previous.current.count !== rows.length ||
    previous.current.firstId !== firstId ||
    previous.current.lastId !== lastId;
  const rangeExtractor = useCallback(
    (range: Range) => {
      const shown = drawnIndexes(range);
      const index = kept.current;
      return index === null || index >= range.count || shown.includes(index) ? shown : [...shown, index].sort((a, b) => a - b);
    },
    [drawnIndexes],
  );
  // The same functions while the rows are the same: a new one makes the virtualiser place every row anew.
  const rowKey = useCallback((index: number) => rows[index]?.id ?? index, [rows]);
  // eslint-disable-next-line react-hooks/incompatible-library -- the page is not compiled to memoise, so the virtualiser's fresh functions are expected
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: scrollElement,
    estimateSize: estimatedRowHeight,
    overscan: scrollRules.overscan,
    rangeExtractor,
    paddingStart: scrollRules.paddingTopPx,
    paddingEnd: scrollRules.paddingBottomPx,
    // Scrolling to the last row shows the space below it too.
    scrollPaddingEnd: scrollRules.paddingBottomPx,
    getItemKey: rowKey,
    // The list opens at its newest row: the first range is the one at the bottom.
    initialOffset: Number.MAX_SAFE_INTEGER,
    anchorTo: nearEnd || edgesMove ? "end" : "start",
    measureElement: observedSize,
    // A row is sized by its first resize observation only: the size it mounts with is not a
    // measurement, so that first observation can move the view for a row that begins above it.
    useCachedMeasurements: true,
    directDomUpdates: true,
    directDomUpdatesMode: "position",
    // The range moved or a scroll began or ended: the rows ahead follow the way it went.
    onChange: (instance) => scrolled(instance.scrollDirection),
  });
  previous.current = { virtualizer, firstId, lastId, count: rows.length };
  return { virtualizer, containerRef: virtualizer.containerRef };
}
