/** What sizing a row reads of the virtualiser. */
export interface SizedRows {
  indexFromElement(element: Element): number;
  itemSizeCache: ReadonlyMap<unknown, number>;
  options: { getItemKey(index: number): unknown; estimateSize(index: number): number };
}

/**
 * A virtualised row's height. From a resize observation, its border box as laid out, in whole
 * pixels: rows are placed at whole pixels, so corrections of the scroll position, which the
 * browser keeps in whole pixels, add up exactly. For a row just mounted, what is known of it
 * already, so that mounting a row never forces a layout of its own.
 */
export function observedSize(element: Element, entry: ResizeObserverEntry | undefined, rows: SizedRows): number {
  // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- engines before the border-box sizes leave them out
  if (entry !== undefined) return Math.round(entry.borderBoxSize?.[0]?.blockSize ?? element.getBoundingClientRect().height);
  const index = rows.indexFromElement(element);
  return rows.itemSizeCache.get(rows.options.getItemKey(index)) ?? rows.options.estimateSize(index);
}
