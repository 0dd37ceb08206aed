// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { activityText, shownActivity } from "./activityText.ts";
import { EVERYONE_ENTRY, mentionKey, mentionMatches, wrapIndex } from "./mentionMatches.ts";
import type { TaskActivity } from "./task.ts";

describe("activityText", () => {
  it.each([
    ["created", {}, "created"],
    ["status_changed", { to: "review" }, "status → review"],
    ["status_changed", {}, "status → ?"],
    ["renamed", { to: "x" }, "renamed"],
    ["progress_changed", { to: 40 }, "progress → 40%"],
    ["progress_changed", null, "progress → ?%"],
    ["assigned", {}, "assigned someone"],
    ["unassigned", {}, "unassigned someone"],
    ["labels_changed", {}, "updated labels"],
    ["link_added", {}, "added a link"],
    ["link_removed", {}, "removed a link"],
    ["comment", {}, "commented"],
    ["planned", { assignee: "scout", rationale: "knows the web" }, "planned by goal → @scout — knows the web"],
    ["planned", { assignee: "scout", rationale: "", routing: "round robin" }, "planned by goal → @scout — round robin"],
    ["planned", { rationale: "", routing: "" }, "planned by goal (unassigned)"],
    ["planned", {}, "planned by goal (unassigned)"],
    ["archived", {}, "archived"],
    ["constructor", {}, "constructor"],
  ])("%s %j reads %j", (kind, payload, text) => {
    expect(activityText({ kind, payload })).toBe(text);
  });

  it("shows the first 8 entries, each once", () => {
    const entry = (id: string): TaskActivity => ({ id, kind: "comment", payload: {}, actorMemberId: "m", ts: "" });
    const shown = shownActivity(["a", "a", "b", "c", "d", "e", "f", "g", "h", "i"].map(entry));
    expect(shown.map((item) => item.id)).toEqual(["a", "b", "c", "d", "e", "f", "g", "h"]);
  });
});

describe("mention suggestions", () => {
  const directory = [
    { memberId: "m_me", handle: "me", name: "Me", kind: "user" },
    ...Array.from({ length: 12 }, (_, at) => ({ memberId: `m${at}`, handle: `e${at}`, name: `E ${at}`, kind: at ? "user" : "agent" })),
    { memberId: "m_nohandle", handle: null, name: "Nameless", kind: "user" },
  ];

  it("offers everyone first and never the viewer", () => {
    const matches = mentionMatches("", directory, { excludeId: "m_me" });
    expect(matches[0]).toEqual(EVERYONE_ENTRY);
    expect(matches.some((entry) => entry.memberId === "m_me")).toBe(false);
  });

  it("offers at most 9, the everyone entry counting", () => {
    const matches = mentionMatches("e", directory, { excludeId: "m_me" });
    expect(matches).toHaveLength(9);
    expect(matches.map((entry) => entry.handle).slice(0, 3)).toEqual(["everyone", "e0", "e1"]);
    expect(matches[1]?.kind).toBe("agent");
  });

  it("matches handles in normal form and can leave out everyone", () => {
    expect(mentionMatches("e1", [{ memberId: "x", handle: "E1x" }], { everyone: false }).map((e) => e.memberId)).toEqual(["x"]);
    expect(mentionMatches("ev", directory, { everyone: false })).toEqual([]);
  });

  it.each([
    ["ArrowDown", "next"],
    ["ArrowUp", "previous"],
    ["Enter", "pick"],
    ["Tab", "pick"],
    ["Escape", "close"],
    ["a", null],
  ])("%s → %s", (key, action) => {
    expect(mentionKey(key)).toBe(action);
  });

  it("wraps the selection round", () => {
    expect(wrapIndex(0, -1, 4)).toBe(3);
    expect(wrapIndex(3, 1, 4)).toBe(0);
  });
});
