import { describe, expect, it } from "vitest";
import { nextRowAhead, noRowsAhead, rowsAheadOf, withRowsAhead, type DrawnRange, type RowsAhead } from "./rowsAhead.ts";

const range = (first: number, last: number): DrawnRange => ({ first, last });
const drawnOf = ({ first, last }: DrawnRange) => Array.from({ length: last - first + 1 }, (_, i) => first + i);
const up = (through: number | null, firstId = "m1"): RowsAhead => ({ way: "up", through, firstId });
const down = (through: number | null, firstId = "m1"): RowsAhead => ({ way: "down", through, firstId });

describe("rows drawn ahead", () => {
  it.each<[string, RowsAhead, DrawnRange, number[]]>([
    ["none", up(null), range(10, 12), [10, 11, 12]],
    ["up to a row above", up(7), range(10, 12), [7, 8, 9, 10, 11, 12]],
    ["down to a row below", down(14), range(10, 12), [10, 11, 12, 13, 14]],
    ["a row inside the range", up(11), range(10, 12), [10, 11, 12]],
  ])("%s are drawn with the range", (_name, ahead, drawn, expected) => {
    expect(withRowsAhead(drawnOf(drawn), ahead)).toEqual(expected);
  });

  it.each<[string, RowsAhead, DrawnRange, RowsAhead]>([
    ["as they are next to the range", up(7), range(10, 20), up(7)],
    ["only the nearest, once the reader turned back", up(2), range(10, 20), up(5)],
    ["only the nearest below, once the reader turned back", down(40), range(10, 20), down(25)],
    ["none once the range moved over them", up(12), range(10, 20), up(null)],
    ["none once older rows came in front", up(7, "m0"), range(10, 20), up(null)],
    ["above, at the newest row, for a reader who last went down", down(null), range(10, 29), up(null)],
  ])("stand %s", (_name, ahead, drawn, expected) => {
    expect(rowsAheadOf(ahead, "m1", drawn, 30, 5)).toEqual(expected);
  });

  it.each<[string, RowsAhead, DrawnRange, number | null]>([
    ["the row above the range first", up(null), range(10, 20), 9],
    ["then the row above the last one drawn", up(7), range(10, 20), 6],
    ["none once as many as allowed are drawn", up(5), range(10, 20), null],
    ["none above the first row", up(0), range(3, 20), null],
    ["the row below the range, scrolling down", down(null), range(10, 20), 21],
    ["none below the last row", down(null), range(10, 29), null],
  ])("the next is %s", (_name, ahead, drawn, expected) => {
    expect(nextRowAhead(ahead, drawn, 30, 5)).toEqual(expected);
  });

  it("a scroll step up of no more rows than were drawn ahead shows only rows drawn before it", () => {
    const most = 20;
    let drawn = range(470, 500);
    let ahead = noRowsAhead("up", "m1");
    for (const step of [13, 13, 7]) {
      for (let next = nextRowAhead(ahead, drawn, 501, most); next !== null; next = nextRowAhead(ahead, drawn, 501, most)) {
        ahead = { ...ahead, through: next };
      }
      const before = new Set(withRowsAhead(drawnOf(drawn), ahead));
      expect(before.size).toBe(drawn.last - drawn.first + 1 + most);
      drawn = range(drawn.first - step, drawn.last - step);
      ahead = rowsAheadOf(ahead, "m1", drawn, 501, most);
      expect(drawnOf(drawn).filter((index) => !before.has(index))).toEqual([]);
    }
  });
});
