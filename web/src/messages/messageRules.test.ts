import { describe, expect, it } from "vitest";
import type { Message } from "../state/index.ts";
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
