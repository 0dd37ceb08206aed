import { describe, expect, it } from "vitest";
import { distanceFromBottom, scrollAfterRowsChange, shouldLoadOlder, type RowsSnapshot } from "./scrollRules.ts";

const rows = (count: number, firstId: string | null): RowsSnapshot => ({ count, firstId });
const atBottom = { distanceFromBottom: 0, lastIsOwn: false };

describe("scrolling when rows change", () => {
  it.each([
    ["no rows yet", null, rows(0, null), atBottom, { kind: "none" }],
    ["the first rows", null, rows(30, "a"), atBottom, { kind: "firstShow" }],
    [
      "an older page in front",
      rows(50, "m50"),
      rows(100, "m0"),
      { distanceFromBottom: 900, lastIsOwn: false },
      { kind: "keepPlace", index: 50 },
    ],
    ["a new row, reader at the bottom", rows(50, "a"), rows(51, "a"), { distanceFromBottom: 99, lastIsOwn: false }, { kind: "toBottom" }],
    ["a new row, reader 300 px up", rows(50, "a"), rows(51, "a"), { distanceFromBottom: 300, lastIsOwn: false }, { kind: "none" }],
    [
      "a new row of the user's own, reader up",
      rows(50, "a"),
      rows(51, "a"),
      { distanceFromBottom: 300, lastIsOwn: true },
      { kind: "toBottom" },
    ],
    ["exactly 100 px up", rows(50, "a"), rows(51, "a"), { distanceFromBottom: 100, lastIsOwn: false }, { kind: "none" }],
    ["a row deleted", rows(50, "a"), rows(49, "a"), atBottom, { kind: "none" }],
    ["same count (an edit)", rows(50, "a"), rows(50, "a"), atBottom, { kind: "none" }],
  ])("%s", (_, noted, now, reader, expected) => {
    expect(scrollAfterRowsChange(noted, now, reader)).toEqual(expected);
  });
});

describe("older pages", () => {
  const ready = { canLoadOlder: true, hasOlder: true, isLoadingOlder: false, scrollTop: 239 };
  it.each([
    ["near the top", {}, true],
    ["at 240 px", { scrollTop: 240 }, false],
    ["no loader", { canLoadOlder: false }, false],
    ["nothing older", { hasOlder: false }, false],
    ["already loading", { isLoadingOlder: true }, false],
  ])("%s", (_, change, expected) => {
    expect(shouldLoadOlder({ ...ready, ...change })).toBe(expected);
  });

  it("measures the distance from the bottom", () => {
    expect(distanceFromBottom({ scrollTop: 700, scrollHeight: 1000, clientHeight: 200 })).toBe(100);
  });
});
