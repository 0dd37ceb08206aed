import { describe, expect, it } from "vitest";
import { isImeComposing } from "./imeComposition.ts";

describe("isImeComposing", () => {
  it.each([
    ["a plain Enter", { isComposing: false, keyCode: 13 }, false],
    ["an Enter while composing", { isComposing: true, keyCode: 13 }, true],
    ["WebKit's commit Enter, flagged by its key code only", { isComposing: false, keyCode: 229 }, true],
    ["a key the input method takes while composing", { isComposing: true, keyCode: 229 }, true],
  ])("%s", (_case, event, composing) => {
    expect(isImeComposing(event)).toBe(composing);
  });
});
