/** What the sizing reads of the virtualiser. */
export interface SizedRows {
  indexFromElement(element: Element): number;
  itemSizeCache: ReadonlyMap<unknown, number>;
  scrollOffset: number | null;
  options: { getItemKey(index: number): unknown; estimateSize(index: number): number };
}

/** A row whose size changed, where the virtualiser had it. */
export interface ResizedRow {
  key: unknown;
  start: number;
  end: number;
}

export interface RowSizing {
  /**
   * A row's height. From a resize observation, its border box as laid out, in whole pixels: rows
   * are placed at whole pixels, so the corrections of the scroll position, which the browser keeps
   * in whole pixels, add up exactly. For a row just mounted, what is known of it already, so that
   * mounting a row never forces a layout of its own.
   */
  measure(element: Element, entry: ResizeObserverEntry | undefined, rows: SizedRows): number;
  /**
   * Whether the view moves with a row's change of height, so that the row the reader holds at
   * the top stays still: a row seen for the first time that begins above the view (an older row
   * put in front, even one showing a sliver at the top), or a row seen before that lies wholly
   * above it. A row the reader holds keeps its top where it is when it changes.
   */
  movesView(row: ResizedRow, delta: number, rows: SizedRows): boolean;
}

/** The sizing of one list's rows. It remembers which rows have been seen laid out. */
export function rowSizing(): RowSizing {
  const seen = new Set<unknown>();
  // The virtualiser asks `movesView` right after `measure` for the same observation.
  let firstSight = false;
  return {
    measure(element, entry, rows) {
      const key = rows.options.getItemKey(rows.indexFromElement(element));
      if (entry === undefined) return rows.itemSizeCache.get(key) ?? rows.options.estimateSize(rows.indexFromElement(element));
      firstSight = !seen.has(key);
      seen.add(key);
      return Math.round(entry.borderBoxSize?.[0]?.blockSize ?? element.getBoundingClientRect().height);
    },
    movesView(row, _delta, rows) {
      const top = rows.scrollOffset ?? 0;
      return firstSight ? row.start < top : row.end <= top;
    },
  };
}
