import { describe, expect, it } from "vitest";
import { SearchCache } from "./searchCache.ts";
import { matchTarget, repliedMatches, searchPath, type SearchMatch } from "./searchMatch.ts";

describe("SearchCache", () => {
  it("drops the query stored first once a 41st arrives", () => {
    const cache = new SearchCache<number>();
    for (let i = 1; i <= 41; i++) cache.set(`q${i}`, i);
    expect(cache.get("q1")).toBeUndefined();
    expect(cache.get("q2")).toBe(2);
    expect(cache.get("q41")).toBe(41);
  });

  it("does not make an entry newer when it is read, but does when it is stored again", () => {
    const cache = new SearchCache<string>(2);
    cache.set("a", "A");
    cache.set("b", "B");
    cache.get("a");
    cache.set("c", "C");
    expect([cache.get("a"), cache.get("b"), cache.get("c")]).toEqual([undefined, "B", "C"]);

    cache.set("b", "B2");
    cache.set("d", "D");
    expect([cache.get("b"), cache.get("c"), cache.get("d")]).toEqual(["B2", undefined, "D"]);
  });
});

describe("search requests and targets", () => {
  it.each([
    { query: "launch", path: "/search?q=launch&limit=12" },
    { query: "a&b=c #x", path: "/search?q=a%26b%3Dc+%23x&limit=12" },
    { query: "실험 결과", path: "/search?q=%EC%8B%A4%ED%97%98+%EA%B2%B0%EA%B3%BC&limit=12" },
  ])("$query → $path", ({ query, path }) => {
    expect(searchPath(query)).toBe(path);
  });

  const match = (conversation: SearchMatch["conversation"]): SearchMatch => ({
    id: "msg",
    bodyMd: "",
    ts: "2026-03-01T10:00:00Z",
    conversation,
    author: null,
  });
  it.each([
    { case: "a channel", conversation: { id: "c_1", kind: "channel", name: "general", otherMemberId: null }, target: "/c/c_1" },
    { case: "a direct message", conversation: { id: "d_1", kind: "dm", name: "Ben", otherMemberId: "m_ben" }, target: "/d/m_ben" },
    { case: "a note to myself", conversation: { id: "d_2", kind: "dm", name: null, otherMemberId: null }, target: "/d/m_me" },
    { case: "no conversation", conversation: null, target: null },
  ] as const)("$case → $target", ({ conversation, target }) => {
    expect(matchTarget(match(conversation), "m_me")).toBe(target);
  });
});

describe("repliedMatches", () => {
  const base = { id: "msg", bodyMd: "hello", ts: "2026-03-01T10:00:00Z" };
  it.each<[string, object, Partial<SearchMatch>]>([
    ["a conversation of another kind", { conversation: { id: "x", kind: "thread" } }, { conversation: null }],
    ["a conversation without an id", { conversation: { kind: "channel", name: "general" } }, { conversation: null }],
    [
      "a channel without its name",
      { conversation: { id: "c_1", kind: "channel" } },
      { conversation: { id: "c_1", kind: "channel", name: null, otherMemberId: null } },
    ],
    ["an author without a name", { author: { handle: "ada" } }, { author: null }],
    ["an author whose handle is not a text", { author: { name: "Ada", handle: 5 } }, { author: { name: "Ada", handle: null } }],
    ["a body that is not a text", { bodyMd: { text: "hi" } }, { bodyMd: "", conversation: null, author: null }],
  ])("reads %s", (_name, fields, expected) => {
    expect(repliedMatches({ matches: [{ ...base, ...fields }] })).toEqual([{ ...base, conversation: null, author: null, ...expected }]);
  });
});
