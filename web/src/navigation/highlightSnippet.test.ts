import { describe, expect, it } from "vitest";
import { highlightSnippet } from "./highlightSnippet.ts";

const long = (n: number, char = "a") => char.repeat(n);

describe("highlightSnippet", () => {
  it.each([
    { case: "match at the very start", body: "release notes are ready", query: "release", html: "<mark>release</mark> notes are ready" },
    { case: "match at the very end", body: "ship the release", query: "RELEASE", html: "ship the <mark>release</mark>" },
    { case: "the whole body", body: "hello", query: "hello", html: "<mark>hello</mark>" },
    { case: "case kept as written", body: "Ship It", query: "ship it", html: "<mark>Ship It</mark>" },
    { case: "white space collapsed", body: "  one\n\n two\tthree  ", query: "two three", html: "one <mark>two three</mark>" },
    { case: "first of overlapping occurrences", body: "aaaa", query: "aa", html: "<mark>aa</mark>aa" },
    { case: "Korean", body: "오늘 실험 결과를 정리했어요", query: "실험", html: "오늘 <mark>실험</mark> 결과를 정리했어요" },
    { case: "Korean with a particle attached", body: "봇에게 인사하기", query: "봇", html: "<mark>봇</mark>에게 인사하기" },
    {
      case: "markup shown as text, in every part",
      body: `<b>x</b> & "quoted" <script>'`,
      query: '& "quoted"',
      html: "&lt;b&gt;x&lt;/b&gt; <mark>&amp; &quot;quoted&quot;</mark> &lt;script&gt;&#39;",
    },
    { case: "no match: the first 180 characters", body: long(200), query: "zz", html: long(180) },
    { case: "no match, escaped", body: "a < b", query: "zz", html: "a &lt; b" },
  ])("$case", ({ body, query, html }) => {
    expect(highlightSnippet(body, query, 90)).toBe(html);
  });

  it("cuts 90 characters either side of a match in the middle and marks both cuts", () => {
    const body = `${long(120, "x")}needle${long(120, "y")}`;
    expect(highlightSnippet(body, "needle", 90)).toBe(`…${long(90, "x")}<mark>needle</mark>${long(90, "y")}…`);
  });

  it.each([
    { case: "context reaching the start exactly", before: 90, after: 95, html: `${long(90, "x")}<mark>needle</mark>${long(90, "y")}…` },
    { case: "context reaching the end exactly", before: 95, after: 90, html: `…${long(90, "x")}<mark>needle</mark>${long(90, "y")}` },
  ])("$case", ({ before, after, html }) => {
    expect(highlightSnippet(`${long(before, "x")}needle${long(after, "y")}`, "needle", 90)).toBe(html);
  });

  it("keeps positions right when lower-casing changes the text's length", () => {
    expect(highlightSnippet("İstanbul trip", "trip")).toBe("İstanbul <mark>trip</mark>");
  });
});
