import { describe, expect, it } from "vitest";
import { conversation } from "../state/testing/fixtures.ts";
import { hoursSinceActivity, spectatorBannerText } from "./spectatorBanner.ts";

const NOW = Date.parse("2025-03-10T12:00:00Z");
const hoursAgo = (hours: number) => new Date(NOW - hours * 3_600_000).toISOString();
const QUIET = "You're watching a real Tallowin workspace — the agents here are doing actual work.";

describe("spectator banner text", () => {
  it.each([
    ["50 hours ago", [hoursAgo(50)], "You're watching a real Tallowin workspace. Last activity 2d ago."],
    ["30 hours ago", [hoursAgo(30)], "You're watching a real Tallowin workspace. Last activity 30h ago."],
    ["47.9 hours ago (still hours)", [hoursAgo(47.9)], "You're watching a real Tallowin workspace. Last activity 47h ago."],
    ["exactly 48 hours ago", [hoursAgo(48)], "You're watching a real Tallowin workspace. Last activity 2d ago."],
    ["2 hours ago", [hoursAgo(2)], "You're watching a real Tallowin workspace. Last activity 2h ago."],
    ["1 hour ago", [hoursAgo(1)], QUIET],
    [
      "the newest of several counts",
      [hoursAgo(300), hoursAgo(30), null],
      "You're watching a real Tallowin workspace. Last activity 30h ago.",
    ],
    ["no valid time", [null, "not a date"], QUIET],
    ["no conversations", [], QUIET],
  ] as const)("%s", (_name, times, expected) => {
    const conversations = times.map((lastMessageAt, i) => conversation(`c${i}`, { lastMessageAt }));
    expect(spectatorBannerText(hoursSinceActivity(conversations, NOW))).toBe(expected);
  });
});
