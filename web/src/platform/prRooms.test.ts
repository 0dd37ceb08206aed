import { describe, expect, it } from "vitest";
import { branchesText, canCreateRoom, INITIAL_PR_ROOM_FORM, prRoomBody, protectionText } from "./prRooms.ts";

describe("PR rooms", () => {
  it.each([
    [{}, "protection unknown"],
    [null, "protection unknown"],
    [{ requiredReviews: 1 }, "protected"],
  ])("protection %j reads %s", (protection, text) => expect(protectionText(protection)).toBe(text));

  it.each([
    [{ headRef: "", baseRef: "" }, "head → base"],
    [{ headRef: "feature", baseRef: "main" }, "feature → main"],
  ])("branches %j read %s", (room, text) => expect(branchesText(room)).toBe(text));

  it.each([
    [{ repository: "acme/app", prNumber: "7", conversationId: "c1" }, true],
    [{ repository: "acme/app", prNumber: "", conversationId: "c1" }, false],
    [{ repository: " ", prNumber: "7", conversationId: "c1" }, false],
    [{ repository: "acme/app", prNumber: "7", conversationId: "" }, false],
  ])("%j can be created: %s", (fields, ready) => expect(canCreateRoom({ ...INITIAL_PR_ROOM_FORM, ...fields })).toBe(ready));

  it("sends the number as a number and no connector as null", () => {
    expect(prRoomBody({ ...INITIAL_PR_ROOM_FORM, repository: "acme/app", prNumber: "7", conversationId: "c1" })).toEqual({
      provider: "github",
      repository: "acme/app",
      prNumber: 7,
      conversationId: "c1",
      connectorId: null,
    });
  });
});
