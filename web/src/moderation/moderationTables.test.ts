import { describe, expect, it } from "vitest";
import type { Me } from "../state/index.ts";
import { isHiddenAsBlocked, withBlockChange } from "./blocks.ts";
import { canModerateMessages, currentRole } from "./messageModeration.ts";
import { noteLength, reportReasonLabel, reportResolutionLabel } from "./reports.ts";

describe("report labels", () => {
  it.each([
    ["dismiss", "Dismissed"],
    ["handled", "Handled"],
    ["remove_message", "Message removed"],
    [null, "Open"],
    ["escalate", "Open"],
  ])("resolution %s → %s", (action, label) => {
    expect(reportResolutionLabel(action)).toBe(label);
  });

  it.each([
    ["spam", "Spam or a scam"],
    ["other", "Something else"],
    ["doxxing", "doxxing"],
  ])("reason %s → %s", (reason, label) => {
    expect(reportReasonLabel(reason)).toBe(label);
  });

  it("counts a note in code points", () => {
    expect(noteLength("😀")).toBe(1);
    expect(noteLength("a😀b")).toBe(3);
  });
});

describe("withBlockChange", () => {
  const now = new Date("2026-02-01T10:00:00Z");
  const list = [{ memberId: "m_b", createdAt: "2026-01-01T00:00:00Z" }];

  it.each([
    ["blocking puts the member first", "m_a", true, ["m_a", "m_b"]],
    ["blocking someone listed adds nobody", "m_b", true, ["m_b"]],
    ["unblocking removes the member", "m_b", false, []],
    ["unblocking someone unlisted changes nothing", "m_x", false, ["m_b"]],
  ])("%s", (_, memberId, blocked, ids) => {
    expect(withBlockChange(list, memberId, blocked, now).map((block) => block.memberId)).toEqual(ids);
  });

  it("stamps a new block with the time", () => {
    expect(withBlockChange([], "m_a", true, now)).toEqual([{ memberId: "m_a", createdAt: "2026-02-01T10:00:00.000Z" }]);
  });
});

describe("isHiddenAsBlocked", () => {
  const blocked = new Set(["m_troll"]);
  it.each([
    ["a blocked author", "m_troll", "m_me", false, true],
    ["a revealed message", "m_troll", "m_me", true, false],
    ["an author not blocked", "m_ada", "m_me", false, false],
    ["the user's own message", "m_troll", "m_troll", false, false],
  ])("%s", (_, author, me, revealed, hidden) => {
    expect(isHiddenAsBlocked(author, blocked, me, revealed)).toBe(hidden);
  });
});

describe("canModerateMessages", () => {
  const me = (role: string, workspaceId = "w1"): Me => ({
    user: { id: "u", handle: "u" },
    memberId: "m",
    workspaceId,
    workspaces: [
      { id: "w1", name: "One", role },
      { id: "w2", name: "Two", role: "member" },
    ],
  });

  it.each([
    ["moderated admin", { mode: "local", memberPolicy: "moderated" }, me("admin"), true],
    ["open policy", { mode: "local", memberPolicy: "open" }, me("admin"), false],
    ["no policy", { mode: "local" }, me("admin"), false],
    ["member", { mode: "local", memberPolicy: "moderated" }, me("member"), false],
    ["admin elsewhere only", { mode: "local", memberPolicy: "moderated" }, me("admin", "w2"), false],
    ["no config", null, me("admin"), false],
    ["signed out", { mode: "local", memberPolicy: "moderated" }, null, false],
  ])("%s", (_, config, viewer, allowed) => {
    expect(canModerateMessages(config, currentRole(viewer))).toBe(allowed);
  });
});
