import { describe, expect, it } from "vitest";
import { mentionedMemberIds } from "./addressees.ts";
import { handleCandidates, resolveHandle } from "./handleCandidates.ts";
import { extractMentions, isMentionBoundary, koreanParticles, normalizeHandle, replaceMentions } from "./mentionGrammar.ts";
import { insertMention, mentionQueryAt } from "./mentionQuery.ts";

const bracket = (text: string, options?: { htmlBoundary?: boolean }) =>
  replaceMentions(text, (raw, normal) => `[${raw}|${normal}]`, options);

describe("mention grammar", () => {
  it("keeps the 32 particle endings", () => {
    expect(koreanParticles).toHaveLength(32);
    expect(new Set(koreanParticles).size).toBe(32);
  });

  it.each([
    ["Alice", "alice"],
    ["ＡＬＩＣＥ", "alice"],
    ["İstanbul", "i̇stanbul"],
    ["ﬁona", "fiona"],
  ])("normalises %s to %s", (handle, normal) => {
    expect(normalizeHandle(handle)).toBe(normal);
  });

  it.each([
    [null, true],
    ["", true],
    [" ", true],
    ["\n", true],
    ["(", true],
    ["[", true],
    ["{", true],
    ["<", true],
    ['"', true],
    ["'", true],
    ["“", true],
    ["‘", true],
    ["a", false],
    [">", false],
    [";", false],
    ["@", false],
  ])("boundary %j is %s", (char, expected) => {
    expect(isMentionBoundary(char)).toBe(expected);
  });

  const forty = "a".repeat(40);
  const fortyOne = "a".repeat(41);
  const emojiFree40 = "가".repeat(40);
  it.each([
    ["@a", "@a"],
    ["@ab", "[ab|ab]"],
    [`@${forty}`, `[${forty}|${forty}]`],
    [`@${fortyOne}`, `@${fortyOne}`],
    [`@${emojiFree40}`, `[${emojiFree40}|${emojiFree40}]`],
    ["mail@alice", "mail@alice"],
    ["(@alice)", "([alice|alice])"],
    ["“@alice”", "“[alice|alice]”"],
    ["@Alice.", "[Alice|alice]."],
    ["@bob_-. hi", "[bob|bob]_-. hi"],
    ["@a.", "@a."],
    ["@.alice", "@.alice"],
    ["x>@alice", "x>@alice"],
    ["hi @alice and @bob", "hi [alice|alice] and [bob|bob]"],
    ["@alice@bob", "[alice|alice]@bob"],
  ])("rewrites %j as %j", (text, expected) => {
    expect(bracket(text)).toBe(expected);
  });

  it("counts lengths in code points", () => {
    const astral = "𝒜".repeat(40);
    expect(bracket(`@${"𝟘".repeat(40)}`)).toBe(`[${"𝟘".repeat(40)}|${"0".repeat(40)}]`);
    expect(extractMentions(`@${astral}`)).toEqual(["a".repeat(40)]);
    expect(extractMentions(`@${astral}𝒜`)).toEqual([]);
    expect(extractMentions("@x\u{1F600}")).toEqual([]);
    expect(extractMentions(`@${"𐐀".repeat(20)}`)).toEqual(["𐐨".repeat(20)]);
  });

  it("finds mentions after tags and entities only with HTML boundaries", () => {
    expect(bracket("<b>@alice</b> &quot;@bob", { htmlBoundary: true })).toBe("<b>[alice|alice]</b> &quot;[bob|bob]");
    expect(bracket("<b>@alice</b>")).toBe("<b>@alice</b>");
  });

  it("extracts distinct normal forms in order of first appearance", () => {
    expect(extractMentions("@Bob, @alice and @BOB. @a @everyone")).toEqual(["bob", "alice", "everyone"]);
  });
});

describe("handle candidates", () => {
  it.each([
    ["kimbot이에게", ["kimbot이에게", "kimbot이", "kimbot"]],
    ["alice에게서", ["alice에게서", "alice"]],
    ["alice에게", ["alice에게", "alice"]],
    ["봇이", ["봇이"]],
    ["Alice님", ["alice님", "alice"]],
    ["alice", ["alice"]],
    ["bob이랑", ["bob이랑", "bob이", "bob"]],
  ])("%s stands for %j", (handle, expected) => {
    expect(handleCandidates(handle)).toEqual(expected);
  });

  it("resolves against a set or a predicate, first candidate wins", () => {
    expect(resolveHandle("alice에게서", new Set(["alice"]))).toBe("alice");
    expect(resolveHandle("bob이랑", new Set(["bob", "bob이"]))).toBe("bob이");
    expect(resolveHandle("봇이", (handle) => handle === "봇")).toBeNull();
    expect(resolveHandle("Zed", () => false)).toBeNull();
  });
});

describe("composer query and completion", () => {
  it.each([
    ["hi @Al", 6, { q: "al", at: 3 }],
    ["@", 1, { q: "", at: 0 }],
    ["(@bo", 4, { q: "bo", at: 1 }],
    ["mail@al", 7, null],
    ["@al ice", 7, null],
    ["no at", 5, null],
    ["@alice hi", 3, { q: "al", at: 0 }],
    ["𝒜 @b", 5, { q: "b", at: 3 }],
  ])("%j at %i gives %j", (text, caret, expected) => {
    expect(mentionQueryAt(text, caret)).toEqual(expected);
  });

  it.each([
    ["hi @al", 3, "alice", "hi @alice "],
    ["hi @al there", 3, "alice", "hi @alice there"],
    ["@alx,ok", 0, "alice", "@alice ,ok"],
    ["@", 0, "bob", "@bob "],
  ])("completes %j at %i with %s", (text, at, handle, expected) => {
    expect(insertMention(text, at, handle)).toBe(expected);
  });
});

describe("addressees", () => {
  const directory = {
    m1: { memberId: "m1", handle: "Alice", name: "Alice", kind: "human" },
    m2: { memberId: "m2", handle: "kimbot", name: "Kim", kind: "agent" },
    m3: { memberId: "m3", handle: "me", name: "Me", kind: "human" },
    m4: { memberId: "m4", handle: null, name: "No handle" },
  };

  it.each([
    ["@alice hi", ["m1"]],
    ["@kimbot이에게 부탁", ["m2"]],
    ["@everyone", ["m1", "m2"]],
    ["@channel", []],
    ["@alice @ALICE @everyone", ["m1", "m2"]],
    ["@me", []],
    ["@nobody", []],
    ["no mentions", []],
  ])("%j addresses %j", (text, expected) => {
    expect(mentionedMemberIds(text, directory, "m3")).toEqual(expected);
  });
});
