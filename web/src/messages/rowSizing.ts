import { observedSize, type SizedRows } from "../ui/index.ts";

/** A row whose size changed, where the virtualiser had it. */
export interface ResizedRow {
  key: unknown;
  start: number;
  end: number;
}

export interface RowSizing {
  /** A row's height (`observedSize`), noting the rows seen laid out. */
  measure(element: Element, entry: ResizeObserverEntry | undefined, rows: SizedRows): number;
  /**
   * Whether the view moves with a row's change of height, so that the row the reader holds at
   * the top stays still: a row seen for the first time that begins above the view (an older row
   * put in front, even one showing a sliver at the top), or a row seen before that lies wholly
   * above it. A row the reader holds keeps its top where it is when it changes.
   */
  movesView(row: ResizedRow, delta: number, rows: { scrollOffset: number | null }): boolean;
}

/** The sizing of one list's rows. It remembers which rows have been seen laid out. */
export function rowSizing(): RowSizing {
  const seen = new Set<unknown>();
  // The virtualiser asks `movesView` right after `measure` for the same observation.
  let firstSight = false;
  return {
    measure(element, entry, rows) {
      if (entry !== undefined) {
        const key = rows.options.getItemKey(rows.indexFromElement(element));
        firstSight = !seen.has(key);
        seen.add(key);
      }
      return observedSize(element, entry, rows);
    },
    movesView(row, _delta, rows) {
      const top = rows.scrollOffset ?? 0;
      return firstSight ? row.start < top : row.end <= top;
    },
  };
}
