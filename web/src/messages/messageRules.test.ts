import { describe, expect, it } from "vitest";
import type { Message, MessagePage } from "../state/index.ts";
import { loadedMessages } from "../state/messageEdits.ts";
import {
  authorName,
  groupReactions,
  hoverActions,
  isGroupedWith,
  joinNames,
  reactorName,
  visibleMessages,
  type HoverContext,
} from "./messageRules.ts";

function message(fields: Partial<Message>): Message {
  return {
    id: "m1",
    conversationId: "c1",
    memberId: "ada",
    parentId: null,
    bodyMd: "hi",
    attachmentsJson: [],
    mentions: [],
    ts: "2026-01-01T10:00:00.000Z",
    reactions: [],
    replyCount: 0,
    ...fields,
  };
}

const at = (time: string) => `2026-01-01T${time}.000Z`;

describe("grouping", () => {
  it.each([
    ["same author 4:59 apart", {}, { ts: at("10:04:59") }, true],
    ["same author 5:00 apart", {}, { ts: at("10:05:00") }, false],
    ["another author", {}, { memberId: "bob", ts: at("10:01:00") }, false],
    ["a reply after a top-level message", {}, { parentId: "root", ts: at("10:01:00") }, false],
    ["two replies of one thread", { parentId: "root" }, { parentId: "root", ts: at("10:01:00") }, true],
    ["no usable time", {}, { ts: null }, false],
  ])("%s", (_, above: Partial<Message>, below: Partial<Message>, expected) => {
    expect(isGroupedWith(message({ ts: at("10:00:00"), ...above }), message({ id: "m2", ...below }))).toBe(expected);
  });

  it("groups across a deleted message once it is left out", () => {
    const rows = visibleMessages([
      message({ id: "a", ts: at("10:00:00") }),
      message({ id: "b", memberId: "bob", ts: at("10:01:00"), deletedAt: at("10:02:00") }),
      message({ id: "c", ts: at("10:02:00") }),
    ]);
    expect(rows.map((row) => row.id)).toEqual(["a", "c"]);
    expect(isGroupedWith(rows[0], rows[1] as Message)).toBe(true);
    expect(isGroupedWith(undefined, rows[0] as Message)).toBe(false);
  });
});

describe("the rows shown as older pages come in front", () => {
  const minute = (n: number) => new Date(Date.UTC(2026, 0, 1, 10, n)).toISOString();
  // Page k holds minutes 10k to 10k+9; `deleted` and `authors` mark rows by minute.
  const pageOf = (k: number, deleted: readonly number[], authors: Readonly<Record<number, string>>): MessagePage => ({
    hasMore: k > 0,
    messages: Array.from({ length: 10 }, (_, i) => {
      const n = 10 * k + i;
      return message({
        id: `m${n}`,
        ts: minute(n),
        memberId: authors[n] ?? "ada",
        ...(deleted.includes(n) ? { deletedAt: minute(n) } : {}),
      });
    }),
  });
  // Deleted rows and authors at the seams between pages: the last row of a page, the first of the next.
  it.each<[string, number[], Record<number, string>]>([
    ["nothing deleted", [], {}],
    ["the last row of a page put in front deleted", [29, 19], {}],
    ["the first row of the page behind it deleted", [30, 20], {}],
    ["both rows at a seam deleted, a page all deleted", [19, 20, 10, 11, 12, 13, 14, 15, 16, 17, 18], {}],
    ["another author at either side of a seam", [], { 29: "bob", 20: "bob", 10: "bob" }],
    ["a deleted row between two rows of one author across a seam", [30], { 29: "bob", 31: "bob" }],
  ])("%s: the same rows and grouping as the whole list filtered", (_name, deleted, authors) => {
    const pages = [3, 2, 1, 0].map((k) => pageOf(k, deleted, authors));
    for (let loaded = 1; loaded <= pages.length; loaded += 1) {
      const all = loadedMessages({ pages: pages.slice(-loaded) });
      const rows = visibleMessages(all);
      const whole = all.filter((row) => !row.deletedAt);
      expect(rows.map((row) => row.id)).toEqual(whole.map((row) => row.id));
      expect(rows.map((row, i) => isGroupedWith(rows[i - 1], row))).toEqual(whole.map((row, i) => isGroupedWith(whole[i - 1], row)));
    }
  });

  it("looks only at the rows put in front of rows it answered before", () => {
    const newer = { messages: [message({ id: "b", ts: minute(1) })], hasMore: true };
    const shown = visibleMessages(loadedMessages({ pages: [newer] }));
    const all = loadedMessages({ pages: [{ messages: [message({ id: "a", ts: minute(0) })], hasMore: false }, newer] });
    // Rows it answered before are not looked at again: one marked deleted behind its back stays.
    (shown[0] as { deletedAt?: string }).deletedAt = minute(2);
    expect(visibleMessages(all).map((row) => row.id)).toEqual(["a", "b"]);
  });
});

describe("names", () => {
  const directory = { ada: { memberId: "ada", name: "Ada", handle: "ada" }, bob: { memberId: "bob", handle: "bobby" } };

  it.each([
    ["ada", "Ada"],
    ["me", "me"],
    ["self_member", "me"],
    ["stranger_123", "strang"],
  ])("author %s is %s", (memberId, name) => {
    expect(authorName(memberId, directory, "self_member")).toBe(name);
  });

  it.each([
    ["self_member", "you"],
    ["ada", "Ada"],
    ["bob", "bobby"],
    ["stranger_123", "strang"],
  ])("reactor %s is %s", (memberId, name) => {
    expect(reactorName(memberId, directory, "self_member")).toBe(name);
  });

  it.each([
    [[], ""],
    [["A"], "A"],
    [["A", "B"], "A and B"],
    [["A", "B", "C"], "A, B, and C"],
    [["A", "B", "C", "D"], "A, B, C, and D"],
  ])("joins %j as %j", (names, joined) => {
    expect(joinNames(names)).toBe(joined);
  });

  it("groups reactions by emoji in order of first appearance", () => {
    expect(
      groupReactions([
        { emoji: "🔥", memberId: "a" },
        { emoji: "👍", memberId: "b" },
        { emoji: "🔥", memberId: "c" },
        { emoji: "🔥", memberId: "a" },
      ]),
    ).toEqual([
      { emoji: "🔥", memberIds: ["a", "c"] },
      { emoji: "👍", memberIds: ["b"] },
    ]);
  });
});

describe("hover actions", () => {
  const base: HoverContext = {
    own: false,
    unconfirmed: false,
    editing: false,
    spectator: false,
    inThread: false,
    canModerate: false,
    moderationAvailable: true,
    markUnreadOffered: true,
    pinOffered: true,
  };

  it.each([
    ["another's message", {}, ["react", "reply", "markUnread", "pin", "report"]],
    ["the user's own", { own: true }, ["react", "reply", "markUnread", "pin", "edit", "delete"]],
    ["a moderator on another's", { canModerate: true }, ["react", "reply", "markUnread", "pin", "report", "delete"]],
    ["inside a thread", { inThread: true, markUnreadOffered: false }, ["react", "pin", "report"]],
    ["without moderation", { moderationAvailable: false }, ["react", "reply", "markUnread", "pin"]],
    ["a spectator", { spectator: true, markUnreadOffered: false, pinOffered: false, canModerate: true }, ["reply"]],
    ["a spectator in a thread", { spectator: true, inThread: true }, []],
    ["while editing", { own: true, editing: true }, []],
    ["an unconfirmed row", { own: true, unconfirmed: true }, []],
  ])("%s", (_, context: Partial<HoverContext>, expected) => {
    expect(hoverActions({ ...base, ...context })).toEqual(expected);
  });
});
