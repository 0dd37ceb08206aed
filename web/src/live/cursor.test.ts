import { describe, expect, it } from "vitest";
import { compareCursors, isCursor } from "./cursor.ts";

describe("isCursor", () => {
  it.each(["0-0", "1-2", "1718000123456-3", "18446744073709551615-0", "0-18446744073709551615", "9999999999999999999-1"])(
    "accepts %s",
    (value) => {
      expect(isCursor(value)).toBe(true);
    },
  );

  it.each([
    ["a leading zero", "01-2"],
    ["a leading zero in the second part", "1-02"],
    ["2^64", "1-18446744073709551616"],
    ["21 digits", "100000000000000000000-0"],
    ["one part", "12"],
    ["three parts", "1-2-3"],
    ["a sign", "-1-2"],
    ["spaces", " 1-2"],
    ["a trailing line break", "1-2\n"],
    ["non-ASCII digits", "١-٢"],
    ["the empty text", ""],
    ["a number", 12],
    ["null", null],
    ["undefined", undefined],
  ])("refuses %s", (_name, value) => {
    expect(isCursor(value)).toBe(false);
  });
});

describe("compareCursors", () => {
  it.each([
    ["1-2", "1-2", 0],
    ["2-0", "1-99", 1],
    ["1-99", "2-0", -1],
    ["5-3", "5-4", -1],
    ["10-0", "9-9", 1],
    ["1-10", "1-9", 1],
    ["18446744073709551615-0", "18446744073709551614-9", 1],
    ["0-18446744073709551615", "0-18446744073709551614", 1],
    ["9007199254740993-0", "9007199254740992-0", 1],
  ])("compares %s with %s as %i", (a, b, expected) => {
    expect(compareCursors(a, b)).toBe(expected);
  });
});
