import type { Virtualizer } from "@tanstack/react-virtual";
import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { flushSync } from "react-dom";
import type { Message } from "../state/index.ts";
import { pageIdle, type IdleScheduler } from "./renderAhead.ts";
import { nextRowAhead, noRowsAhead, rowsAheadOf, withRowsAhead, type DrawnRange, type RowsAhead } from "./rowsAhead.ts";
import { scrollRules } from "./scrollRules.ts";

type RowsVirtualizer = Virtualizer<HTMLDivElement, Element>;

export interface RowsAheadState {
  /** The virtualiser's drawn indexes (of `count` rows) with the rows drawn ahead; a new function whenever those change. */
  extend: (drawn: readonly number[], count: number) => number[];
  /** Where the rows ahead stand, for `useDrawRowsAhead`. */
  ahead: RefObject<RowsAhead>;
  /** Draws the rows ahead as they stand now. */
  redraw: () => void;
  /** The reader scrolled, as the virtualiser tells the way: rows ahead follow it. */
  scrolled: (direction: RowsVirtualizer["scrollDirection"]) => void;
}

const rangeOf = (drawn: readonly number[]): DrawnRange => ({ first: drawn[0] ?? 0, last: drawn[drawn.length - 1] ?? 0 });

/**
 * The rows drawn ahead of the virtualiser's range in the way the reader scrolls (up at first),
 * for its range extractor. `useDrawRowsAhead` draws them.
 */
export function useRowsAhead(rows: readonly Message[]): RowsAheadState {
  const firstId = rows[0]?.id ?? null;
  const ahead = useRef<RowsAhead>(noRowsAhead("up", firstId));
  const [drawn, setDrawn] = useState(0);
  const extend = useCallback(
    (indexes: readonly number[], count: number) =>
      withRowsAhead(indexes, rowsAheadOf(ahead.current, firstId, rangeOf(indexes), count, scrollRules.drawAheadRows)),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a new extractor each time rows ahead are drawn, so the virtualiser asks it again
    [firstId, drawn],
  );
  const redraw = useCallback(() => setDrawn((count) => count + 1), []);
  const scrolled = useCallback((direction: RowsVirtualizer["scrollDirection"]) => {
    const way = direction === "backward" ? "up" : direction === "forward" ? "down" : null;
    if (way !== null && way !== ahead.current.way) ahead.current = noRowsAhead(way, ahead.current.firstId);
  }, []);
  return { extend, ahead, redraw, scrolled };
}

/**
 * A row drawn ahead is laid out and sized while the page is idle, so its first resize observation
 * changes nothing; a row sized before is placed by its observation as any row drawn again is.
 */
function sizeDrawnRow(virtualizer: RowsVirtualizer, index: number): void {
  const key = virtualizer.options.getItemKey(index);
  if (virtualizer.itemSizeCache.has(key)) return;
  const element = virtualizer.elementsCache.get(key);
  // A row with no layout (not in a laid-out page) is left to its observation.
  const size = element === undefined ? 0 : Math.round(element.getBoundingClientRect().height);
  if (size > 0) virtualizer.resizeItem(index, size);
}

/**
 * While the page is idle, draws the next rows in the way the reader scrolls, one at a time, lays
 * each out and sizes it, up to `drawAheadRows` beyond the virtualiser's range: a scroll step then
 * mostly shows rows that are laid out already. Nothing is drawn ahead while `holdAbove` holds
 * back the rows above the view.
 */
export function useDrawRowsAhead(
  { ahead, redraw }: RowsAheadState,
  virtualizer: RowsVirtualizer,
  rows: readonly Message[],
  holdAbove: boolean,
  idle: IdleScheduler = pageIdle,
): void {
  const start = virtualizer.range?.startIndex ?? null;
  const end = virtualizer.range?.endIndex ?? null;
  const firstId = rows[0]?.id ?? null;
  const count = rows.length;
  useEffect(() => {
    if (holdAbove || start === null || end === null) return;
    const range = { first: Math.max(0, start - scrollRules.overscan), last: Math.min(count - 1, end + scrollRules.overscan) };
    let stopped = false;
    let cancel = () => {};
    const slice = (timeLeft: () => number) => {
      while (!stopped && timeLeft() > 0) {
        const now = rowsAheadOf(ahead.current, firstId, range, count, scrollRules.drawAheadRows);
        const next = nextRowAhead(now, range, count, scrollRules.drawAheadRows);
        ahead.current = next === null ? now : { ...now, through: next };
        if (next === null) return;
        flushSync(redraw);
        sizeDrawnRow(virtualizer, next);
      }
      if (!stopped) cancel = idle(slice);
    };
    cancel = idle(slice);
    return () => {
      stopped = true;
      cancel();
    };
  }, [ahead, redraw, virtualizer, holdAbove, start, end, count, firstId, idle]);
}
