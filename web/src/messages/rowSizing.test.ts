import { describe, expect, it } from "vitest";
import type { SizedRows } from "../ui/index.ts";
import { rowSizing } from "./rowSizing.ts";

/** Rows keyed by their index, the view scrolled to `scrollOffset`, row "r1" measured at 80 px. */
function rows(scrollOffset: number): SizedRows & { scrollOffset: number } {
  return {
    indexFromElement: (element) => Number(element.getAttribute("data-index")),
    itemSizeCache: new Map([["r1", 80]]),
    scrollOffset,
    options: { getItemKey: (index) => `r${index}`, estimateSize: () => 60 },
  };
}

function row(index: number): Element {
  return { getAttribute: () => String(index) } as unknown as Element;
}

const observed = (height: number) => ({ borderBoxSize: [{ blockSize: height, inlineSize: 800 }] }) as unknown as ResizeObserverEntry;

describe("row sizes", () => {
  it("takes a mounted row's size from what is known, and an observed one's from its box, in whole pixels", () => {
    const sizing = rowSizing();
    expect(sizing.measure(row(1), undefined, rows(0))).toBe(80);
    expect(sizing.measure(row(2), undefined, rows(0))).toBe(60);
    expect(sizing.measure(row(2), observed(47.6), rows(0))).toBe(48);
  });
});

describe("which size changes move the view", () => {
  // The view's top at 1000 px; a row from `start` to `end` changes height.
  it.each([
    ["first seen, wholly above", true, { start: 900, end: 960 }, true],
    ["first seen, a sliver showing at the top", true, { start: 960, end: 1020 }, true],
    ["first seen, starting at the top", true, { start: 1000, end: 1060 }, false],
    ["first seen, below the top", true, { start: 1100, end: 1160 }, false],
    ["seen before, wholly above", false, { start: 900, end: 1000 }, true],
    ["seen before, held at the top", false, { start: 960, end: 1020 }, false],
    ["seen before, below the top", false, { start: 1100, end: 1160 }, false],
  ])("%s", (_, firstSight, place, moves) => {
    const sizing = rowSizing();
    const element = row(7);
    if (!firstSight) sizing.measure(element, observed(60), rows(1000));
    sizing.measure(element, observed(90), rows(1000));
    expect(sizing.movesView({ key: "r7", ...place }, 30, rows(1000))).toBe(moves);
  });
});
