import { describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import type { Me } from "../state/index.ts";
import { isHiddenAsBlocked, withBlockChange } from "./blocks";
import { errorText, moderationError } from "./errorText";
import { canModerateMessages, currentRole } from "./messageModeration";
import { noteLength, reportReasonLabel, reportResolutionLabel } from "./reports";

describe("errorText", () => {
  it.each([
    [null, "Something went wrong."],
    [undefined, "Something went wrong."],
    [new ApiError(409, { error: "handle_in_use" }), "That handle is taken. Pick another."],
    ["invalid_credentials", "Wrong email or password."],
    [new ApiError(502, "<html>"), "Server error (502). Try again."],
    [new ApiError(429, {}), "Server error (429). Try again."],
    [new ApiError(400, { error: "brand_new_code" }), "Something went wrong. Try again."],
    [new Error("constructor"), "Something went wrong. Try again."],
    [new TypeError("Failed to fetch"), "Something went wrong. Try again."],
  ])("%s → %s", (error, sentence) => {
    expect(errorText(error)).toBe(sentence);
  });

  it("names an example address with port 3200 and /v1 for the FreeLLMAPI code", () => {
    expect(errorText("freeapi_base_url_required")).toMatch(/FreeLLMAPI.*base URL.*\(.*:3200\/v1.*\)/);
  });
});

describe("moderationError", () => {
  it.each([
    [new ApiError(400, { error: "cannot_report_self" }), "You can't report yourself."],
    [new ApiError(400, { error: "cannot_block_self" }), "You can't block yourself."],
    [new ApiError(404, { error: "not_found" }), "That is no longer there."],
    [new ApiError(400, { error: "invalid_report" }), "Pick a reason, and keep the note under 500 characters."],
    [new ApiError(400, { error: "invalid_action" }), "That action doesn't apply to this report."],
    [new ApiError(409, { error: "already_resolved" }), "Someone already handled this report."],
    [new ApiError(403, { error: "admin_only" }), "Only team admins can do that."],
    [new ApiError(429, {}), "Too many attempts. Try again in a little while."],
    [new ApiError(502, {}), "Something went wrong. Try again."],
    ["hasOwnProperty", "Something went wrong. Try again."],
  ])("%s → %s", (error, sentence) => {
    expect(moderationError(error)).toBe(sentence);
  });
});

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
