import { describe, expect, it } from "vitest";
import { openConversationFromPath } from "./shownConversation.ts";

const conversations = [
  { id: "ch1", kind: "channel" as const, memberIds: ["me", "bob"] },
  { id: "dmBob", kind: "dm" as const, memberIds: ["me", "bob"] },
  { id: "dmMeTwice", kind: "dm" as const, memberIds: ["me", "me"] },
  { id: "dmSelf", kind: "dm" as const, memberIds: ["me"] },
  { id: "dmOthers", kind: "dm" as const, memberIds: ["ann", "carl"] },
];

describe("openConversationFromPath", () => {
  it.each([
    ["a channel route gives its id", "/c/ch1", "me", "ch1"],
    ["a channel route with a thread below it", "/c/ch9/thread/m1", "me", "ch9"],
    ["a direct route gives the conversation with that member and me", "/d/bob", "me", "dmBob"],
    ["a direct route to myself gives the note to self, whose only member is me", "/d/me", "me", "dmSelf"],
    ["a member I share no conversation with", "/d/ann", "me", null],
    ["a direct route while my member id is unknown", "/d/bob", null, null],
    ["a route without an id", "/c/", "me", null],
    ["another route", "/settings/profile", "me", null],
  ])("%s", (_name, path, me, expected) => {
    expect(openConversationFromPath(path, conversations, me)).toBe(expected);
  });
});
