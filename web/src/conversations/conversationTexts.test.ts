import { describe, expect, it } from "vitest";
import type { Conversation, ConversationDetail } from "../state/index.ts";
import {
  composerPlaceholder,
  findDirectConversation,
  isChannelAdmin,
  isArchived,
  memberCountText,
  otherMemberNames,
  replyCountText,
  typingText,
  type PlaceholderFacts,
} from "./conversationTexts.ts";

const directory = {
  me: { memberId: "me", name: "Me Myself" },
  ann: { memberId: "ann", name: "Ann" },
  bob: { memberId: "bob", name: "Bob" },
  nameless: { memberId: "nameless", name: "" },
};

function conversation(id: string, kind: "channel" | "dm", memberIds: string[], archived = false): Conversation {
  return { id, kind, name: null, muted: false, archived, unreadCount: 0, unreadMentions: 0, lastMessageAt: null, memberIds };
}

function detail(members: { memberId: string; role: string }[], archived = false): ConversationDetail {
  return { conversation: { id: "c1", kind: "channel", name: "general", archived }, members };
}

describe("isChannelAdmin", () => {
  it.each([
    ["the user's entry is admin", [{ memberId: "me", role: "admin" }], true],
    [
      "the user is a plain member",
      [
        { memberId: "me", role: "member" },
        { memberId: "ann", role: "admin" },
      ],
      false,
    ],
    ["the user is not in the channel", [{ memberId: "ann", role: "admin" }], false],
  ])("%s", (_case, members, expected) => expect(isChannelAdmin(detail(members), "me")).toBe(expected));

  it("nothing loaded is no admin", () => expect(isChannelAdmin(undefined, "me")).toBe(false));
});

describe("counts", () => {
  it.each([
    [0, "0 members", "0 replies"],
    [1, "1 member", "1 reply"],
    [2, "2 members", "2 replies"],
  ])("%i", (count, members, replies) => {
    expect(memberCountText(count)).toBe(members);
    expect(replyCountText(count)).toBe(replies);
  });
});

describe("otherMemberNames", () => {
  it.each([
    ["others joined", ["me", "ann", "bob"], "Ann, Bob"],
    ["not loaded yet", undefined, "…"],
    ["nobody known", ["me", "ghost"], "…"],
  ])("%s", (_case, ids, expected) => expect(otherMemberNames(ids, "me", directory)).toBe(expected));
});

describe("typingText", () => {
  it.each([
    ["others, the user left out", { me: 1, ann: 2, bob: 3 }, "Ann, Bob is typing…"],
    ["an unknown or nameless member is someone", { ghost: 1, nameless: 2 }, "someone, someone is typing…"],
    ["only the user", { me: 1 }, null],
    ["nobody", undefined, null],
  ])("%s", (_case, typing, expected) => expect(typingText(typing, "me", directory)).toBe(expected));
});

describe("composerPlaceholder", () => {
  const channel: PlaceholderFacts = {
    kind: "channel",
    name: "general",
    otherNames: "…",
    cardShown: true,
    agentHandle: "kimbot",
    fresh: true,
  };
  it.each([
    ["a direct conversation", { ...channel, kind: "dm" as const, otherNames: "Ann, Bob" }, "Message Ann, Bob"],
    ["card, agent, fresh", channel, 'Message #general — try "@kimbot hello"'],
    ["an agent has spoken", { ...channel, fresh: false }, "Message #general"],
    ["no agent", { ...channel, agentHandle: null }, "Message #general"],
    ["no card", { ...channel, cardShown: false }, "Message #general"],
  ])("%s", (_case, facts, expected) => expect(composerPlaceholder(facts)).toBe(expected));
});

describe("isArchived", () => {
  it.each([
    ["list entry", conversation("c1", "channel", [], true), detail([]), true],
    ["conversation", conversation("c1", "channel", []), detail([], true), true],
    ["neither", conversation("c1", "channel", []), detail([]), false],
    ["nothing loaded", undefined, undefined, false],
  ])("%s", (_case, entry, loaded, expected) => expect(isArchived(entry, loaded)).toBe(expected));
});

describe("findDirectConversation", () => {
  const list = [
    conversation("ch", "channel", ["me", "ann"]),
    conversation("group", "dm", ["me", "ann", "bob"]),
    conversation("with-ann", "dm", ["ann", "me"]),
    conversation("self", "dm", ["me"]),
    conversation("others", "dm", ["bob", "ann"]),
  ];
  it.each([
    ["a member's direct conversation (not a channel, the first dm with both)", "ann", "group"],
    ["the user's own id finds the note to self", "me", "self"],
    ["nobody has one with the user", "carol", undefined],
  ])("%s", (_case, memberId, expected) => expect(findDirectConversation(list, memberId, "me")?.id).toBe(expected));

  it("a note to self is only the conversation of the user alone", () =>
    expect(findDirectConversation(list.slice(0, 3), "me", "me")).toBeUndefined());
});
