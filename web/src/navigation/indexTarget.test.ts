import { describe, expect, it } from "vitest";
import { conversation } from "../state/testing/fixtures.ts";
import { indexTarget, type ConversationListState } from "./indexTarget.ts";

const dm = conversation("d_1", { kind: "dm" });

describe("indexTarget", () => {
  it.each<{ case: string; list: ConversationListState; target: string | null }>([
    { case: "still loading", list: { status: "pending" }, target: null },
    {
      case: "the first channel, after a direct message",
      list: { status: "success", conversations: [dm, conversation("c_a"), conversation("c_b")] },
      target: "/c/c_a",
    },
    { case: "only direct messages", list: { status: "success", conversations: [dm] }, target: "/welcome" },
    { case: "no conversation", list: { status: "success", conversations: [] }, target: "/welcome" },
    { case: "the list failed", list: { status: "error" }, target: "/welcome" },
    {
      case: "an id that needs encoding",
      list: { status: "success", conversations: [conversation("c/1 ?")] },
      target: "/c/c%2F1%20%3F",
    },
  ])("$case → $target", ({ list, target }) => {
    expect(indexTarget(list)).toBe(target);
  });
});
