import { describe, expect, it } from "vitest";
import { activeRow, noRowPointer, rowKeyTarget, tabStopIndex, withRowPointer, type RowPointerChange } from "./rowFocus.ts";

const hover = (id: string | null): RowPointerChange => ({ kind: "hover", id });
const focus = (id: string | null): RowPointerChange => ({ kind: "focus", id });

describe("activeRow", () => {
  it.each<[string, RowPointerChange[], string | null]>([
    ["nothing hovered or focused", [], null],
    ["a hovered row", [hover("a")], "a"],
    ["a focused row", [focus("a")], "a"],
    ["the pointer over another row than the focused one", [focus("a"), hover("b")], "b"],
    ["the pointer gone: back to the focused row", [focus("a"), hover("b"), hover(null)], "a"],
    ["a key moves the focus under a resting pointer", [hover("b"), focus("a")], "a"],
    ["the focus gone: the hovered row", [hover("b"), focus("a"), focus(null)], "b"],
    ["both gone", [hover("b"), focus("a"), focus(null), hover(null)], null],
  ])("%s", (_case, changes, expected) => {
    expect(activeRow(changes.reduce(withRowPointer, noRowPointer))).toBe(expected);
  });
});

describe("rowKeyTarget", () => {
  it.each<[string, number, number, number | null]>([
    ["ArrowUp", 5, 10, 4],
    ["ArrowUp", 0, 10, 0],
    ["ArrowDown", 5, 10, 6],
    ["ArrowDown", 9, 10, 9],
    ["Home", 5, 10, 0],
    ["End", 5, 10, 9],
    ["PageUp", 5, 10, null],
    ["Enter", 5, 10, null],
  ])("%s from row %i of %i → %s", (key, index, count, expected) => {
    expect(rowKeyTarget(key, index, count)).toBe(expected);
  });
});

describe("tabStopIndex", () => {
  it.each<[string, number | null, number[], number | null, number | null]>([
    ["the row last focused, while drawn", 3, [1, 2, 3, 4, 5], 4, 3],
    ["the newest row in view once that one is gone", 30, [1, 2, 3, 4, 5], 4, 4],
    ["the newest row in view before anything was focused", null, [1, 2, 3, 4, 5], 4, 4],
    ["the newest drawn row without a range", null, [1, 2, 3], null, 3],
    ["nothing drawn", null, [], null, null],
  ])("%s", (_case, current, drawn, lastInView, expected) => {
    expect(tabStopIndex(current, drawn, lastInView)).toBe(expected);
  });
});
