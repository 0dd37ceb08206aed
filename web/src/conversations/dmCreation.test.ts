import { describe, expect, it } from "vitest";
import { dmView, type DmCreation } from "./dmCreation.ts";

const failure = new Error("bot_dm_owner_only");

describe("dmView", () => {
  it.each<[string, string | undefined, DmCreation, boolean, unknown]>([
    ["the listed conversation", "c1", { status: "failed", error: failure }, false, { kind: "show", id: "c1" }],
    ["the created one the list does not show yet", undefined, { status: "created", id: "c2" }, false, { kind: "show", id: "c2" }],
    ["a creation to start", undefined, { status: "idle" }, false, { kind: "create" }],
    ["a creation under way", undefined, { status: "creating" }, false, { kind: "opening" }],
    ["a failed creation, until asked again", undefined, { status: "failed", error: failure }, false, { kind: "failed", error: failure }],
    ["nothing to create for a spectator", undefined, { status: "idle" }, true, { kind: "private" }],
    ["the listed conversation for a spectator", "c1", { status: "idle" }, true, { kind: "show", id: "c1" }],
  ])("shows %s", (_name, foundId, creation, spectator, view) => {
    expect(dmView(foundId, creation, spectator)).toEqual(view);
  });
});
