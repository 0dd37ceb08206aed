import { describe, expect, it } from "vitest";
import { statusDirty, statusDraftOf, statusDraftRebased, statusLength } from "./statusDraft.ts";

const NOW = new Date("2026-03-02T10:00:00Z");

describe("statusDraftOf", () => {
  it.each([
    { case: "no status", user: {}, draft: { emoji: "", text: "", expiry: "never", keepUntil: null } },
    {
      case: "a status with an expiry ahead keeps it",
      user: { statusEmoji: "🌴", statusText: "Away", statusExpiresAt: "2026-03-02T12:00:00Z" },
      draft: { emoji: "🌴", text: "Away", expiry: "keep", keepUntil: "2026-03-02T12:00:00Z" },
    },
    {
      case: "an expired status counts as none",
      user: { statusEmoji: "🌴", statusText: "Away", statusExpiresAt: "2026-03-02T09:00:00Z" },
      draft: { emoji: "", text: "", expiry: "never", keepUntil: null },
    },
    {
      case: "a status without expiry never clears",
      user: { statusEmoji: null, statusText: "Heads down", statusExpiresAt: null },
      draft: { emoji: "", text: "Heads down", expiry: "never", keepUntil: null },
    },
  ])("$case", ({ user, draft }) => {
    expect(statusDraftOf(user, NOW)).toEqual(draft);
  });
});

describe("statusDirty", () => {
  const user = { statusEmoji: "📅", statusText: "In a meeting", statusExpiresAt: "2026-03-02T11:00:00Z" };
  it.each([
    { case: "untouched", change: {}, dirty: false },
    { case: "only spaces added", change: { text: " In a meeting  " }, dirty: false },
    { case: "new text", change: { text: "Commuting" }, dirty: true },
    { case: "another expiry", change: { expiry: "1h" as const }, dirty: true },
  ])("$case", ({ change, dirty }) => {
    expect(statusDirty({ ...statusDraftOf(user, NOW), ...change }, user, NOW)).toBe(dirty);
  });

  it("counts code points of the trimmed text", () => {
    expect(statusLength("  🌴 ok ")).toBe(4);
  });
});

describe("statusDraftRebased", () => {
  const meeting = statusDraftOf({ statusEmoji: "📅", statusText: "In a meeting", statusExpiresAt: "2026-03-02T11:00:00Z" }, NOW);
  const expired = statusDraftOf(null, NOW);
  const sick = statusDraftOf({ statusEmoji: "🤒", statusText: "Out sick", statusExpiresAt: null }, NOW);
  const later = statusDraftOf({ statusEmoji: "📅", statusText: "In a meeting", statusExpiresAt: "2026-03-02T12:00:00Z" }, NOW);
  it.each([
    { case: "only spaces added follows the new status", change: { text: "In a meeting " }, next: sick, expected: sick },
    {
      case: "new text on the kept expiry, which expired, keeps the text and clears never",
      change: { text: "Back soon" },
      next: expired,
      expected: { ...meeting, text: "Back soon", expiry: "never", keepUntil: null },
    },
    {
      case: "another expiry chosen stays chosen",
      change: { expiry: "1h" as const },
      next: expired,
      expected: { ...meeting, expiry: "1h", keepUntil: null },
    },
    {
      case: "a quick pick stays when the status changed elsewhere",
      change: { emoji: "🌴", text: "On vacation" },
      next: sick,
      expected: { ...meeting, emoji: "🌴", text: "On vacation", expiry: "never", keepUntil: null },
    },
    {
      case: "keep means the new status's expiry",
      change: { text: "Back soon" },
      next: later,
      expected: { ...meeting, text: "Back soon", keepUntil: "2026-03-02T12:00:00Z" },
    },
  ])("$case", ({ change, next, expected }) => {
    expect(statusDraftRebased({ ...meeting, ...change }, meeting, next)).toEqual(expected);
  });
});
