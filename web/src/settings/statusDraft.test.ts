import { describe, expect, it } from "vitest";
import { draftAfterExpiry, draftAfterStatusChange, statusDirty, statusDraftOf, statusLength } from "./statusDraft";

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

describe("draftAfterExpiry", () => {
  const user = { statusEmoji: "📅", statusText: "In a meeting", statusExpiresAt: "2026-03-02T10:30:00Z" };
  const after = new Date("2026-03-02T10:31:00Z");
  const empty = { emoji: "", text: "", expiry: "never", keepUntil: null };
  it.each([
    { case: "untouched", change: {}, expected: empty },
    { case: "only spaces added", change: { text: "In a meeting " }, expected: empty },
    {
      case: "new text on the kept expiry",
      change: { text: "Back soon" },
      expected: { emoji: "📅", text: "Back soon", expiry: "never", keepUntil: null },
    },
    {
      case: "another expiry chosen",
      change: { expiry: "1h" as const },
      expected: { emoji: "📅", text: "In a meeting", expiry: "1h", keepUntil: null },
    },
  ])("$case", ({ change, expected }) => {
    expect(draftAfterExpiry({ ...statusDraftOf(user, NOW), ...change }, user, NOW, after)).toEqual(expected);
  });
});

describe("draftAfterStatusChange", () => {
  const before = statusDraftOf({ statusEmoji: "📅", statusText: "In a meeting", statusExpiresAt: "2026-03-02T11:00:00Z" }, NOW);
  const after = statusDraftOf({ statusEmoji: "🤒", statusText: "Out sick", statusExpiresAt: null }, NOW);
  it.each([
    { case: "untouched", change: {}, expected: after },
    { case: "only spaces added", change: { text: "In a meeting " }, expected: after },
    { case: "new text", change: { text: "Back soon" }, expected: { ...before, text: "Back soon" } },
    { case: "a quick pick", change: { emoji: "🌴", text: "On vacation" }, expected: { ...before, emoji: "🌴", text: "On vacation" } },
    { case: "another expiry", change: { expiry: "4h" as const }, expected: { ...before, expiry: "4h" } },
  ])("$case", ({ change, expected }) => {
    expect(draftAfterStatusChange({ ...before, ...change }, before, after)).toEqual(expected);
  });
});
