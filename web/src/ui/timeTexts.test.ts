import { describe, expect, it } from "vitest";
import { formatMessageTime, relativeTime } from "./timeTexts.ts";

const local = (year: number, month: number, day: number, hour = 12, minute = 0) => new Date(year, month - 1, day, hour, minute);

describe("formatMessageTime", () => {
  const clock = (at: Date) => at.toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit" });
  const date = (at: Date, options: Intl.DateTimeFormatOptions) => at.toLocaleDateString(undefined, options);

  it.each([
    ["earlier today", local(2026, 3, 10, 8, 5), local(2026, 3, 10, 18), clock(local(2026, 3, 10, 8, 5))],
    ["a later day", local(2026, 3, 12, 9), local(2026, 3, 10, 18), clock(local(2026, 3, 12, 9))],
    ["yesterday 23:59 seen at 00:01", local(2026, 3, 9, 23, 59), local(2026, 3, 10, 0, 1), "1d ago"],
    ["six calendar days ago", local(2026, 3, 4, 23, 0), local(2026, 3, 10, 1), "6d ago"],
    ["seven calendar days ago", local(2026, 3, 3, 12), local(2026, 3, 10, 12), date(local(2026, 3, 3), { month: "short", day: "numeric" })],
    ["last year", local(2025, 12, 1), local(2026, 3, 10), date(local(2025, 12, 1), { month: "short", day: "numeric", year: "numeric" })],
  ])("%s", (_, at, now, expected) => {
    expect(formatMessageTime(at.toISOString(), now)).toBe(expected);
  });

  it("counts calendar days across a month end", () => {
    expect(formatMessageTime(local(2026, 2, 28, 22), local(2026, 3, 1, 2))).toBe("1d ago");
  });

  it("shows nothing for a time that is not a date, instead of failing the row", () => {
    expect(formatMessageTime("not a time", local(2026, 3, 10))).toBe("");
  });
});

describe("relativeTime", () => {
  const now = Date.UTC(2026, 0, 10, 12);
  it.each([
    [-5_000, "just now"],
    [0, "just now"],
    [59_999, "just now"],
    [60_000, "1m"],
    [59 * 60_000 + 59_000, "59m"],
    [3_600_000, "1h"],
    [23 * 3_600_000 + 3_599_000, "23h"],
    [24 * 3_600_000, "1d"],
    [10 * 86_400_000, "10d"],
  ])("%i ms ago → %s", (elapsed, expected) => {
    expect(relativeTime(new Date(now - elapsed).toISOString(), now)).toBe(expected);
  });

  it.each([
    ["a text", "not a time"],
    ["an empty text", ""],
    ["NaN", Number.NaN],
  ])("shows nothing for %s that is not a date, as message times do", (_case, timestamp) => {
    expect(relativeTime(timestamp, now)).toBe("");
  });
});
