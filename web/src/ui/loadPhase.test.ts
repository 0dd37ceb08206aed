import { describe, expect, it } from "vitest";
import { loadPhase } from "./loadPhase.ts";

describe("loadPhase", () => {
  it.each([
    ["asked for the first time", { isPending: true, isError: false }, "loading"],
    ["answered", { isPending: false, isError: false }, "loaded"],
    ["that failed, whatever it answered before", { isPending: false, isError: true }, "failed"],
  ])("a list %s is %s", (_case, query, phase) => {
    expect(loadPhase(query)).toBe(phase);
  });
});
