import { describe, expect, it } from "vitest";
import type { DirectoryEntry } from "../state/index.ts";
import { conversation } from "../state/testing/fixtures.ts";
import { channelItem, countsShown, directItem, openConversationId, openRouteOf, presenceClass, sidebarChannels } from "./sidebarLists.ts";

const ME = "m_me";
const NONE: ReadonlySet<string> = new Set();
const entry = (memberId: string, agent = false): DirectoryEntry => ({
  memberId,
  name: memberId,
  agent,
  lastMessageAt: null,
  profile: null,
});

describe("sidebar channel list", () => {
  it("keeps channels that are not archived, in the list's order", () => {
    const list = [
      conversation("c_b"),
      conversation("d_1", { kind: "dm", memberIds: [ME, "m_ada"] }),
      conversation("c_old", { archived: true }),
      conversation("c_a"),
    ];
    expect(sidebarChannels(list).map((c) => c.id)).toEqual(["c_b", "c_a"]);
  });

  it.each([
    { case: "nothing unread", unread: 0, mentions: 0, shown: true, expected: { unread: false, badge: null } },
    { case: "unread", unread: 4, mentions: 0, shown: true, expected: { unread: true, badge: { count: 4, mention: false } } },
    { case: "mentions win", unread: 4, mentions: 2, shown: true, expected: { unread: true, badge: { count: 2, mention: true } } },
    { case: "counts hidden", unread: 4, mentions: 2, shown: false, expected: { unread: false, badge: null } },
  ])("badge: $case", ({ unread, mentions, shown, expected }) => {
    const item = channelItem(conversation("c_1", { unreadCount: unread, unreadMentions: mentions }), shown);
    expect({ unread: item.unread, badge: item.badge }).toEqual(expected);
  });

  it.each([
    { case: "another conversation", id: "c_1", open: "c_2", marked: NONE, shown: true },
    { case: "the open one", id: "c_1", open: "c_1", marked: NONE, shown: false },
    { case: "the open one marked unread", id: "c_1", open: "c_1", marked: new Set(["c_1"]), shown: true },
    { case: "nothing open", id: "c_1", open: null, marked: NONE, shown: true },
  ])("counts shown: $case", ({ id, open, marked, shown }) => {
    expect(countsShown(id, open, marked)).toBe(shown);
  });
});

describe("the open conversation", () => {
  const list = [
    conversation("c_1"),
    conversation("d_ada", { kind: "dm", memberIds: [ME, "m_ada"] }),
    conversation("d_ben", { kind: "dm", memberIds: ["m_ben", ME] }),
    conversation("d_self", { kind: "dm", memberIds: [ME] }),
  ];
  it.each([
    { path: "/c/c_1", open: "c_1" },
    { path: "/d/m_ben", open: "d_ben" },
    { path: `/d/${ME}`, open: "d_self" },
    { path: "/d/m_nobody", open: null },
    { path: "/board", open: null },
    { path: "/c/c_1/extra", open: null },
  ])("$path opens $open", ({ path, open }) => {
    expect(openConversationId(openRouteOf(path), list, ME)).toBe(open);
  });

  it("the note to self, when there is none yet, is not another conversation", () => {
    expect(openConversationId(openRouteOf(`/d/${ME}`), list.slice(0, 3), ME)).toBeNull();
  });
});

describe("direct-message entries", () => {
  const list = [
    conversation("d_ada", { kind: "dm", memberIds: [ME, "m_ada"], unreadCount: 3 }),
    conversation("d_scout", { kind: "dm", memberIds: [ME, "m_scout"], unreadCount: 0 }),
    conversation("d_other", { kind: "dm", memberIds: ["m_ben", "m_chen"], unreadCount: 9 }),
  ];
  it.each([
    { case: "unread, shown in the mention style", member: "m_ada", open: null, marked: NONE, badge: { count: 3, mention: true } },
    { case: "unread but open", member: "m_ada", open: "d_ada", marked: NONE, badge: null },
    { case: "open and marked unread", member: "m_ada", open: "d_ada", marked: new Set(["d_ada"]), badge: { count: 3, mention: true } },
    { case: "read", member: "m_scout", open: null, marked: NONE, badge: null },
    { case: "a conversation without me does not count", member: "m_ben", open: null, marked: NONE, badge: null },
  ])("$case", ({ member, open, marked, badge }) => {
    const item = directItem(entry(member), list, ME, open, marked);
    expect(item.badge).toEqual(badge);
    expect(item.unread).toBe(badge !== null);
  });
});

describe("presence dots", () => {
  it.each([
    { agent: true, presence: "working", expected: "pres agent working" },
    { agent: true, presence: "online", expected: "pres agent" },
    { agent: true, presence: null, expected: "pres agent" },
    { agent: false, presence: "online", expected: "pres on" },
    { agent: false, presence: "working", expected: "pres off" },
    { agent: false, presence: undefined, expected: "pres off" },
  ])("agent $agent, $presence → $expected", ({ agent, presence, expected }) => {
    expect(presenceClass(agent, presence)).toBe(expected);
  });
});
