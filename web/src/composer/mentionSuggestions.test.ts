// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import type { DirectoryMember } from "../state/index.ts";
import { mentionSuggestions, suggestionTag } from "./mentionSuggestions.ts";

const people: DirectoryMember[] = Array.from({ length: 12 }, (_, i) => ({
  memberId: `p${i}`,
  handle: `person${i}`,
  name: `Person ${i}`,
  kind: "user",
}));

const directory: DirectoryMember[] = [
  { memberId: "a1", handle: "KimBot", name: "Kim", kind: "agent" },
  { memberId: "h1", handle: "evelyn", name: "Evelyn", kind: "user" },
  { memberId: "h2", handle: null, name: "No handle", kind: "user" },
  ...people,
];

const handles = (q: string) => mentionSuggestions(q, directory).map((s) => s.handle);

describe("mentionSuggestions", () => {
  it("an empty query lists nine, the broadcast entry first", () => {
    const list = handles("");
    expect(list).toHaveLength(9);
    expect(list.slice(0, 3)).toEqual(["everyone", "KimBot", "evelyn"]);
  });

  it.each([
    ["e", ["everyone", "evelyn"]],
    ["ev", ["everyone", "evelyn"]],
    ["eve", ["everyone", "evelyn"]],
    ["evel", ["evelyn"]],
    ["kimb", ["KimBot"]],
    ["person1", ["person1", "person10", "person11"]],
    ["zz", []],
  ])("query %s keeps %j (handles compared in normal form)", (q, expected) => expect(handles(q)).toEqual(expected));

  it("members without a handle are left out", () => expect(mentionSuggestions("", directory).some((s) => s.memberId === "h2")).toBe(false));

  it.each([
    ["agent", "agent"],
    ["special", "broadcast"],
    ["user", null],
  ])("kind %s is tagged %s", (kind, tag) => expect(suggestionTag({ memberId: "x", handle: "x", name: "x", kind })).toBe(tag));
});
