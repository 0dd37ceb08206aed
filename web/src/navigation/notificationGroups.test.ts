import { describe, expect, it } from "vitest";
import type { NotificationRecord } from "../state/index.ts";
import { bellBadge, groupNotifications, notificationGroupKey, readCallFor } from "./notificationGroups.ts";

const note = (id: string, fields: Partial<NotificationRecord> = {}): NotificationRecord => ({
  id,
  kind: "mention",
  readAt: null,
  createdAt: "2026-03-01T10:00:00Z",
  ...fields,
});

describe("notificationGroupKey", () => {
  it.each([
    { case: "a conversation", fields: { conversationId: "c_1", taskId: "t_1" }, key: "c:c_1" },
    { case: "a task", fields: { conversationId: null, taskId: "t_1" }, key: "t:t_1" },
    { case: "neither", fields: { conversationId: null, taskId: null }, key: "n:n_1" },
    { case: "empty ids count as none", fields: { conversationId: "", taskId: "" }, key: "n:n_1" },
    { case: "an id that is no text", fields: { taskId: 7 }, key: "n:n_1" },
  ])("$case → $key", ({ fields, key }) => {
    expect(notificationGroupKey(note("n_1", fields))).toBe(key);
  });
});

describe("groupNotifications", () => {
  it("gathers one conversation's notifications, counts unread, and orders by the latest, newest first", () => {
    const list = [
      note("a", { conversationId: "c_1", createdAt: "2026-03-01T09:00:00Z" }),
      note("b", { taskId: "t_1", createdAt: "2026-03-01T11:00:00Z", readAt: "2026-03-01T11:05:00Z" }),
      note("c", { conversationId: "c_1", createdAt: "2026-03-01T08:00:00Z", readAt: "2026-03-01T08:30:00Z" }),
      note("d", { createdAt: "2026-03-01T10:00:00Z" }),
    ];
    const groups = groupNotifications(list);
    expect(groups.map((g) => [g.key, g.latest.id, g.total, g.unread])).toEqual([
      ["t:t_1", "b", 1, 0],
      ["n:d", "d", 1, 1],
      ["c:c_1", "a", 2, 1],
    ]);
  });

  it.each([
    { case: "five unread about one channel count once", groups: 1, perGroup: 5, badge: "1" },
    { case: "99 groups", groups: 99, perGroup: 1, badge: "99" },
    { case: "150 unread groups", groups: 150, perGroup: 1, badge: "99+" },
    { case: "nothing", groups: 0, perGroup: 1, badge: "" },
  ])("badge: $case", ({ groups, perGroup, badge }) => {
    const list = Array.from({ length: groups * perGroup }, (_, i) => note(`n${i}`, { conversationId: `c_${Math.floor(i / perGroup)}` }));
    expect(bellBadge(groupNotifications(list))).toBe(badge);
  });

  it("shows no badge when every group is read", () => {
    expect(bellBadge(groupNotifications([note("a", { readAt: "2026-03-01T10:00:00Z" })]))).toBe("");
  });
});

describe("opening a group", () => {
  it.each([
    {
      case: "a conversation group is marked through the conversation",
      list: [note("a", { conversationId: "c_1" }), note("b", { conversationId: "c_1" })],
      call: { kind: "conversation", conversationId: "c_1" },
    },
    {
      case: "a task group marks only its unread items",
      list: [note("a", { taskId: "t_1" }), note("b", { taskId: "t_1", readAt: "2026-03-01T10:00:00Z" }), note("c", { taskId: "t_1" })],
      call: { kind: "items", ids: ["a", "c"] },
    },
    { case: "a read group makes no call", list: [note("a", { taskId: "t_1", readAt: "2026-03-01T10:00:00Z" })], call: null },
  ])("$case", ({ list, call }) => {
    const [group] = groupNotifications(list);
    expect(group && readCallFor(group)).toEqual(call);
  });
});
