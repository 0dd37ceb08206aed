// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  expiryFromPreset,
  localeWeekStart,
  statusClearsText,
  statusExpiryPresets,
  statusExpiryMoment,
  statusLabel,
  type StatusExpiryPreset,
} from "./statusExpiry.ts";

// Local times throughout, so the cases hold in any time zone.
const WEDNESDAY = new Date(2026, 2, 4, 15, 5, 30);

/** Locale output may use narrow no-break spaces; compare with plain ones. */
const plain = (text: string) => text.replace(/\s/gu, " ");

afterEach(() => {
  vi.restoreAllMocks();
});

describe("expiry presets", () => {
  it("are offered in order", () => {
    expect(statusExpiryPresets).toEqual(["never", "30m", "1h", "4h", "today", "week"]);
  });

  it.each<[StatusExpiryPreset, Date, Date | null]>([
    ["never", WEDNESDAY, null],
    ["30m", WEDNESDAY, new Date(2026, 2, 4, 15, 35, 30)],
    ["1h", WEDNESDAY, new Date(2026, 2, 4, 16, 5, 30)],
    ["4h", WEDNESDAY, new Date(2026, 2, 4, 19, 5, 30)],
    ["today", WEDNESDAY, new Date(2026, 2, 5)],
    ["today", new Date(2026, 0, 31, 23, 59), new Date(2026, 1, 1)],
    ["today", new Date(2026, 11, 31, 0, 0), new Date(2027, 0, 1)],
  ])("%s from %s", (preset, now, expected) => {
    expect(expiryFromPreset(preset, now, 0)).toEqual(expected);
  });

  it.each([
    ["Sunday", 0, new Date(2026, 2, 8)],
    ["Monday", 1, new Date(2026, 2, 9)],
    ["Saturday", 6, new Date(2026, 2, 7)],
    ["Wednesday, today: a full week", 3, new Date(2026, 2, 11)],
    ["7, read as Sunday", 7, new Date(2026, 2, 8)],
    ["10, read as Wednesday", 10, new Date(2026, 2, 11)],
  ])("a week starting on %s ends at that day's local midnight", (_name, weekStart, expected) => {
    expect(expiryFromPreset("week", WEDNESDAY, weekStart)).toEqual(expected);
  });

  it("counts calendar days across a month end", () => {
    expect(expiryFromPreset("week", new Date(2026, 2, 30, 8), 1)).toEqual(new Date(2026, 3, 6));
  });
});

describe("localeWeekStart", () => {
  it.each([
    ["en-US", 0],
    ["de-DE", 1],
    ["fr-FR", 1],
    ["ko-KR", 0],
    ["ar-EG", 6],
  ])("%s starts on day %i", (tag, expected) => {
    expect(localeWeekStart(tag)).toBe(expected);
  });

  it("falls back to 0 for a tag that is not a language tag", () => {
    expect(localeWeekStart("not a tag!")).toBe(0);
  });

  it.each([
    ["the browser's language", "de-DE", 1],
    ["en-US when the browser names none", "", 0],
  ])("without a tag uses %s", (_name, language, expected) => {
    vi.spyOn(navigator, "language", "get").mockReturnValue(language);
    expect(localeWeekStart()).toBe(expected);
  });

  it("gives 0 when the engine has no week information", () => {
    vi.spyOn(Intl.Locale.prototype, "weekInfo", "get").mockReturnValue(undefined);
    expect(localeWeekStart("de-DE")).toBe(0);
  });
});

describe("statusClearsText", () => {
  it.each([
    ["no expiry", null, ""],
    ["an unreadable expiry", "tomorrow-ish", ""],
    ["later today", new Date(2026, 2, 4, 18, 0).toISOString(), "Clears at 6:00 PM"],
    ["another day", new Date(2026, 2, 6, 9, 7).toISOString(), "Clears Fri, Mar 6, 9:07 AM"],
    ["the coming midnight", new Date(2026, 2, 5), "Clears Thu, Mar 5, 12:00 AM"],
  ])("%s", (_name, expiry, expected) => {
    expect(plain(statusClearsText(expiry, WEDNESDAY, "en-US"))).toBe(expected);
  });
});

describe("statusLabel", () => {
  it.each([
    [
      "emoji, text and a time today",
      { statusEmoji: "🌴", statusText: "On leave", statusExpiresAt: new Date(2026, 2, 4, 18, 0).toISOString() },
      "Status: 🌴 On leave, clears at 6:00 PM",
    ],
    ["emoji and text that stay", { statusEmoji: "🌴", statusText: "On leave", statusExpiresAt: null }, "Status: 🌴 On leave"],
    [
      "a text alone until another day",
      { statusEmoji: null, statusText: "Travelling", statusExpiresAt: new Date(2026, 2, 6, 9, 7).toISOString() },
      "Status: Travelling, clears Fri, Mar 6, 9:07 AM",
    ],
  ])("%s", (_name, status, expected) => {
    expect(plain(statusLabel(status, WEDNESDAY, "en-US"))).toBe(expected);
  });
});

describe("statusExpiryMoment", () => {
  it.each([
    ["no expiry", null, null],
    ["a missing expiry", undefined, null],
    ["an unreadable expiry", "soon", null],
    ["a readable expiry", WEDNESDAY.toISOString(), WEDNESDAY.getTime()],
  ])("%s", (_name, expiry, expected) => {
    expect(statusExpiryMoment(expiry)).toBe(expected);
  });
});
