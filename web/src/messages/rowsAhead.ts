/** The way the reader last scrolled: up towards older rows, or down towards newer ones. */
export type ScrollWay = "up" | "down";

/**
 * Rows drawn beyond the virtualiser's drawn range in the way the reader scrolls, up to the row
 * `through` (an index), while the list begins with the row `firstId`: once older rows are put in
 * front, the indexes have moved and the rows drawn ahead start over.
 */
export interface RowsAhead {
  way: ScrollWay;
  through: number | null;
  firstId: string | null;
}

/** The first and last index the virtualiser draws. */
export interface DrawnRange {
  first: number;
  last: number;
}

export const noRowsAhead = (way: ScrollWay, firstId: string | null): RowsAhead => ({ way, through: null, firstId });

/**
 * `ahead` as it stands for the drawn range now (of `count` rows): none once older rows came in
 * front or the range has moved over them, and never more than the `most` next to the range (a
 * reader who turned back has left the far ones behind). At the newest row, where nothing is
 * below, they are the rows above: there the reader can only go up.
 */
export function rowsAheadOf(ahead: RowsAhead, firstId: string | null, range: DrawnRange, count: number, most: number): RowsAhead {
  const { through } = ahead;
  const way = ahead.way === "down" && range.last >= count - 1 ? "up" : ahead.way;
  if (ahead.firstId !== firstId || through === null || way !== ahead.way) return noRowsAhead(way, firstId);
  if (way === "up") return through < range.first ? { ...ahead, through: Math.max(through, range.first - most) } : noRowsAhead(way, firstId);
  return through > range.last ? { ...ahead, through: Math.min(through, range.last + most) } : noRowsAhead(way, firstId);
}

/** The drawn indexes, ascending and contiguous as the virtualiser gives them, with the rows ahead (as `rowsAheadOf` gives them). */
export function withRowsAhead(drawn: readonly number[], ahead: RowsAhead): number[] {
  const first = drawn[0];
  const last = drawn[drawn.length - 1];
  const { through } = ahead;
  if (first === undefined || last === undefined || through === null) return [...drawn];
  if (ahead.way === "up" && through < first) return [...indexes(through, first - 1), ...drawn];
  if (ahead.way === "down" && through > last) return [...drawn, ...indexes(last + 1, through)];
  return [...drawn];
}

function indexes(from: number, to: number): number[] {
  return Array.from({ length: to - from + 1 }, (_, i) => from + i);
}

/**
 * The next row to draw ahead of `range` in a list of `count` rows, given the rows ahead as
 * `rowsAheadOf` gives them; null when `most` are drawn ahead or the list ends that way.
 */
export function nextRowAhead(ahead: RowsAhead, range: DrawnRange, count: number, most: number): number | null {
  if (ahead.way === "up") {
    const next = (ahead.through ?? range.first) - 1;
    return next >= 0 && range.first - next <= most ? next : null;
  }
  const next = (ahead.through ?? range.last) + 1;
  return next < count && next - range.last <= most ? next : null;
}
