import { describe, expect, it } from "vitest";
import { siblingStep } from "./viewerKeys.ts";

describe("siblingStep", () => {
  it.each([
    ["ArrowLeft", false, "previous"],
    ["ArrowRight", false, "next"],
    ["ArrowLeft", true, null],
    ["ArrowRight", true, null],
    ["ArrowUp", false, null],
    ["Escape", false, null],
  ] as const)("%s with the arrows used by the focus: %s → %s", (key, usedByFocus, step) => {
    expect(siblingStep(key, usedByFocus)).toBe(step);
  });
});
