import { describe, expect, it } from "vitest";
import { prepareForPrepend, type TrackedScroll } from "./prependScroll.ts";

describe("readying the scroll before rows are put in front", () => {
  it.each([
    ["moved since its last scroll event", 0, 120, 0, 120],
    ["where the virtualiser has it", 3000, 3000, 0, 3000],
    ["within a pixel (rounding)", 3000.4, 3000, 0, 3000.4],
    ["a correction held back from the element", 3120, 3000, 120, 3120],
    ["nudged by the reader while a correction is held back", 3000, 120, 3000, 3120],
  ])("%s", (_, tracked, element, held, after) => {
    const scroll: TrackedScroll = { scrollOffset: tracked, scrollDirection: "backward" };
    prepareForPrepend(scroll, { scrollTop: element }, held);
    expect(scroll).toEqual({ scrollOffset: after, scrollDirection: null });
  });

  it("leaves a virtualiser that has no position yet", () => {
    const scroll: TrackedScroll = { scrollOffset: null, scrollDirection: "forward" };
    prepareForPrepend(scroll, { scrollTop: 50 }, 0);
    expect(scroll).toEqual({ scrollOffset: null, scrollDirection: null });
  });
});
