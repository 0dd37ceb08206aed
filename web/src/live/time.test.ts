import { describe, expect, it } from "vitest";
import { msToIso } from "./time.ts";

/** What the platform's own date formatting says, with the same range rule. */
function reference(ms: number): string | null {
  if (!Number.isInteger(ms)) return null;
  const date = new Date(ms);
  const year = date.getUTCFullYear();
  return year >= 0 && year <= 9999 ? date.toISOString() : null;
}

describe("msToIso", () => {
  it.each([
    [0, "1970-01-01T00:00:00.000Z"],
    [1_718_000_123_456, "2024-06-10T06:15:23.456Z"],
    [951_782_400_000, "2000-02-29T00:00:00.000Z"],
    [-1, "1969-12-31T23:59:59.999Z"],
    [-62_167_219_200_000, "0000-01-01T00:00:00.000Z"],
    [253_402_300_799_999, "9999-12-31T23:59:59.999Z"],
    [-62_167_219_200_001, null],
    [253_402_300_800_000, null],
    [8.64e15, null],
    [2 ** 63, null],
    [-(2 ** 63), null],
    [1.5, null],
    [Number.NaN, null],
    [Number.POSITIVE_INFINITY, null],
  ])("formats %d as %s", (ms, expected) => {
    expect(msToIso(ms)).toBe(expected);
  });

  it("agrees with the platform's formatting across the whole range", () => {
    const firstDay = Math.floor(-62_167_219_200_000 / 86_400_000) - 2;
    const dayCount = Math.floor(253_402_300_800_000 / 86_400_000) + 2 - firstDay;
    const mismatches: number[] = [];
    for (let i = 0; i < 20_000; i++) {
      const day = firstDay + ((i * 7_919) % dayCount);
      // Every third sample sits one millisecond either side of midnight.
      const offset = i % 3 === 0 ? (i % 2 === 0 ? -1 : 0) : (i * 104_729) % 86_400_000;
      const ms = day * 86_400_000 + offset;
      if (msToIso(ms) !== reference(ms)) mismatches.push(ms);
    }
    expect(mismatches).toEqual([]);
  });
});
