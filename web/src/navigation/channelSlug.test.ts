import { describe, expect, it } from "vitest";
import { channelSlug } from "./channelSlug.ts";

describe("channelSlug", () => {
  it.each([
    { typed: "Team Chat!", slug: "team-chat-" },
    { typed: "release_2026", slug: "release_2026" },
    { typed: "디자인", slug: "---" },
    { typed: "Ünïcode", slug: "-n-code" },
    { typed: "", slug: "" },
  ])("$typed → $slug", ({ typed, slug }) => {
    expect(channelSlug(typed)).toBe(slug);
  });
});
