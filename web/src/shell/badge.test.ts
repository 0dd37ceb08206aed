import { describe, expect, it, vi } from "vitest";
import { badgeCount, createBadgeSender, type BadgeConversation } from "./badge.ts";

const dm = (fields: Partial<BadgeConversation>): BadgeConversation => ({
  kind: "dm",
  muted: false,
  archived: false,
  ...fields,
});
const channel = (fields: Partial<BadgeConversation>): BadgeConversation => dm({ kind: "channel", ...fields });

describe("badgeCount", () => {
  it.each([
    ["direct conversations count every unread message", [dm({ unreadCount: 2, unreadMentions: 0 })], 2],
    ["channels count only mentions", [channel({ unreadCount: 5, unreadMentions: 1 })], 1],
    ["an archived direct conversation adds nothing", [dm({ unreadCount: 3, archived: true })], 0],
    ["a muted conversation adds nothing", [dm({ unreadCount: 4, muted: true }), channel({ unreadMentions: 2, muted: true })], 0],
    ["missing counts are zero", [dm({}), channel({})], 0],
    [
      "the sum over a mixed list",
      [dm({ unreadCount: 3, archived: true }), channel({ unreadCount: 5, unreadMentions: 1 }), dm({ unreadCount: 2 })],
      3,
    ],
  ])("%s", (_name, conversations, expected) => {
    expect(badgeCount(conversations)).toBe(expected);
  });
});

describe("createBadgeSender", () => {
  it("sends the first count, then only changes (reading a conversation lowers it once)", () => {
    const send = vi.fn(() => Promise.resolve());
    const update = createBadgeSender(send);
    for (const count of [3, 3, 1, 1, 1]) update(count);
    expect(send.mock.calls).toEqual([[3], [1]]);
  });

  it("does not resend a count whose send failed until the count changes", async () => {
    const send = vi.fn(() => Promise.reject(new Error("no dock")));
    const update = createBadgeSender(send);
    update(2);
    update(2);
    await Promise.resolve();
    update(0);
    expect(send.mock.calls).toEqual([[2], [0]]);
  });
});
