import { describe, expect, it } from "vitest";
import { activeStatus, EMPTY_STATUS, validateStatus, type StatusInput } from "./memberStatus.ts";

const NOW = new Date("2026-03-01T12:00:00.000Z");
const DAY = 24 * 60 * 60 * 1000;
const at = (offsetMs: number) => new Date(NOW.getTime() + offsetMs);

describe("activeStatus", () => {
  it.each([
    ["no member", null, null],
    ["no emoji and no text", { statusEmoji: null, statusText: null, statusExpiresAt: null }, null],
    ["only blanks", { statusEmoji: "  ", statusText: " \t" }, null],
    [
      "trimmed emoji and text without an expiry",
      { statusEmoji: " 🌴 ", statusText: " On leave " },
      { statusEmoji: "🌴", statusText: "On leave", statusExpiresAt: null },
    ],
    [
      "a text alone",
      { statusEmoji: "", statusText: "Focusing", statusExpiresAt: null },
      { statusEmoji: null, statusText: "Focusing", statusExpiresAt: null },
    ],
    [
      "a later expiry, kept as stored",
      { statusEmoji: "🌴", statusText: null, statusExpiresAt: "2026-03-01T13:00:00Z" },
      { statusEmoji: "🌴", statusText: null, statusExpiresAt: "2026-03-01T13:00:00Z" },
    ],
    ["an expiry a second ago", { statusEmoji: "🌴", statusExpiresAt: "2026-03-01T11:59:59.000Z" }, null],
    ["an expiry right now", { statusEmoji: "🌴", statusExpiresAt: "2026-03-01T12:00:00.000Z" }, null],
    ["an unreadable expiry", { statusEmoji: "🌴", statusExpiresAt: "soon" }, null],
  ])("%s", (_name, member, expected) => {
    expect(activeStatus(member, NOW)).toEqual(expected);
  });
});

const input = (emoji: string, text: string, expiresAt: Date | null = null): StatusInput => ({ emoji, text, expiresAt });
const flags16 = "🇰🇷".repeat(16);

describe("validateStatus", () => {
  it.each([
    ["an emoji and a text", input("🙂", "Lunch"), { statusEmoji: "🙂", statusText: "Lunch", statusExpiresAt: null }],
    ["trimmed values", input("  🙂 ", "  Lunch  "), { statusEmoji: "🙂", statusText: "Lunch", statusExpiresAt: null }],
    ["a text alone", input("", "Lunch"), { statusEmoji: null, statusText: "Lunch", statusExpiresAt: null }],
    ["an emoji alone", input("🙂", " "), { statusEmoji: "🙂", statusText: null, statusExpiresAt: null }],
    ["a family emoji joined by zero-width joiners", input("👨‍👩‍👧‍👦", ""), { statusEmoji: "👨‍👩‍👧‍👦", statusText: null, statusExpiresAt: null }],
    ["32 code points of flags (64 UTF-16 units)", input(flags16, ""), { statusEmoji: flags16, statusText: null, statusExpiresAt: null }],
    ["100 characters of text", input("", "a".repeat(100)), { statusEmoji: null, statusText: "a".repeat(100), statusExpiresAt: null }],
    ["100 emoji as text", input("", "😀".repeat(100)), { statusEmoji: null, statusText: "😀".repeat(100), statusExpiresAt: null }],
    ["spaces inside the text", input("", "Out  of office"), { statusEmoji: null, statusText: "Out  of office", statusExpiresAt: null }],
    [
      "an expiry in an hour",
      input("🙂", "", at(3_600_000)),
      { statusEmoji: "🙂", statusText: null, statusExpiresAt: "2026-03-01T13:00:00.000Z" },
    ],
    [
      "an expiry exactly 365 days ahead",
      input("🙂", "", at(365 * DAY)),
      { statusEmoji: "🙂", statusText: null, statusExpiresAt: "2027-03-01T12:00:00.000Z" },
    ],
    ["only an expiry: the empty status", input(" ", "", at(3_600_000)), EMPTY_STATUS],
    ["only a past expiry: still the empty status", input("", "", at(-1)), EMPTY_STATUS],
  ])("accepts %s", (_name, status, value) => {
    expect(validateStatus(status, NOW)).toEqual({ ok: true, value });
  });

  it.each([
    ["an emoji with a space", input("🙂 🙂", "")],
    ["an emoji with a no-break space", input("🙂\u00a0🙂", "")],
    ["an emoji with a tab", input("🙂\t🙂", "")],
    ["33 code points of emoji", input(`${flags16}👍`, "")],
    ["101 characters of text", input("", "a".repeat(101))],
    ["a line break in the text", input("", "one\ntwo")],
    ["a tab in the text", input("", "one\ttwo")],
    ["a line separator in the text", input("", "one\u2028two")],
    ["a paragraph separator in the text", input("", "one\u2029two")],
    ["a control character in the text", input("", "one\u0085two")],
    ["a bad text with a bad expiry", input("", "a\nb", at(-DAY))],
  ])("refuses %s as invalid_status", (_name, status) => {
    expect(validateStatus(status, NOW)).toEqual({ ok: false, error: "invalid_status" });
  });

  it.each([
    ["a second ago", at(-1000)],
    ["right now", at(0)],
    ["a year and a day ahead", at(366 * DAY)],
    ["365 days and a millisecond ahead", at(365 * DAY + 1)],
    ["an invalid date", new Date(Number.NaN)],
  ])("refuses an expiry %s as invalid_status_expiry", (_name, expiresAt) => {
    expect(validateStatus(input("🙂", "Away", expiresAt), NOW)).toEqual({ ok: false, error: "invalid_status_expiry" });
  });
});
