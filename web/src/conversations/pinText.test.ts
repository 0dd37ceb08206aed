import { describe, expect, it } from "vitest";
import type { DirectoryMember } from "../state/index.ts";
import { pinByline, pinPlainText } from "./pinText.ts";

describe("pinPlainText", () => {
  it.each([
    ["plain words", "Ship on Friday", "Ship on Friday"],
    ["Markdown marks", "# **Decision**: use `pnpm` > [npm](x) _now_", "Decision: use pnpm  npm(x) now"],
    ["only marks", "**__``>>##[]**", ""],
    ["line breaks", "  first\nsecond\n\nthird  ", "first\nsecond\n\nthird"],
    ["280 characters", "a".repeat(280), "a".repeat(280)],
    ["300 characters", "a".repeat(300), `${"a".repeat(280)}…`],
    ["300 emoji", "🎉".repeat(300), `${"🎉".repeat(280)}…`],
    ["280 characters once the marks are gone", `**${"b".repeat(280)}**`, "b".repeat(280)],
  ])("%s", (_, body, text) => {
    expect(pinPlainText(body)).toBe(text);
  });
});

describe("pinByline", () => {
  const dir: Record<string, DirectoryMember> = {
    m_ada: { memberId: "m_ada", name: "Ada" },
    m_ben: { memberId: "m_ben", name: "Ben" },
    m_anon: { memberId: "m_anon", name: null },
  };

  it.each([
    [
      { memberId: "m_ada", pinnedBy: "m_ben" },
      { author: "Ada", pinnedBy: " · pinned by Ben" },
    ],
    [
      { memberId: "m_ada", pinnedBy: null },
      { author: "Ada", pinnedBy: "" },
    ],
    [
      { memberId: "m_ada", pinnedBy: "m_anon" },
      { author: "Ada", pinnedBy: "" },
    ],
    [
      { memberId: "m_gone", pinnedBy: "m_gone" },
      { author: "Unknown", pinnedBy: "" },
    ],
  ])("%j reads %j", (pin, byline) => {
    expect(pinByline(pin, dir)).toEqual(byline);
  });
});
