import { describe, expect, it } from "vitest";
import { catchUpWithElement } from "./scrollCatchUp.ts";

describe("catching up with the element before rows are put in front", () => {
  it.each([
    ["moved since its last scroll event", 0, 120, 0, 120],
    ["where the virtualiser has it", 3000, 3000, 0, 3000],
    ["within a pixel (rounding)", 3000.4, 3000, 0, 3000.4],
    ["a correction held back from the element", 3120, 3000, 120, 3120],
  ])("%s", (_, tracked, element, held, after) => {
    const scroll = { scrollOffset: tracked };
    catchUpWithElement(scroll, { scrollTop: element }, held);
    expect(scroll.scrollOffset).toBe(after);
  });

  it("leaves a virtualiser that has no position yet", () => {
    const scroll = { scrollOffset: null };
    catchUpWithElement(scroll, { scrollTop: 50 }, 0);
    expect(scroll.scrollOffset).toBeNull();
  });
});
