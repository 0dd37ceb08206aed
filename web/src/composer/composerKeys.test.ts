import { describe, expect, it } from "vitest";
import { composerKeyAction, stepSuggestion, type ComposerKey } from "./composerKeys.ts";

function key(name: string, extra: Partial<ComposerKey> = {}): ComposerKey {
  return { key: name, shiftKey: false, ctrlKey: false, metaKey: false, isComposing: false, keyCode: 0, ...extra };
}

describe("composerKeyAction", () => {
  it.each([
    ["Enter sends", key("Enter"), false, "send"],
    ["Shift+Enter is a line break", key("Enter", { shiftKey: true }), false, "none"],
    ["Enter while composing does not send", key("Enter", { isComposing: true }), false, "none"],
    ["WebKit's commit Enter (229) does not send", key("Enter", { keyCode: 229 }), false, "none"],
    ["composing with suggestions does not pick", key("Enter", { isComposing: true }), true, "none"],
    ["Cmd+B", key("b", { metaKey: true }), false, "bold"],
    ["Ctrl+I", key("i", { ctrlKey: true }), false, "italic"],
    ["Ctrl+E", key("e", { ctrlKey: true }), false, "code"],
    ["Cmd+K inserts a link", key("k", { metaKey: true }), false, "link"],
    ["Ctrl+K with caps lock", key("K", { ctrlKey: true }), false, "link"],
    ["AltGr (Ctrl+Alt) types a character", key("e", { ctrlKey: true, altKey: true }), false, "none"],
    ["a plain letter", key("b"), false, "none"],
    ["Down without suggestions moves the caret", key("ArrowDown"), false, "none"],
    ["Down with suggestions", key("ArrowDown"), true, "next-suggestion"],
    ["Up with suggestions", key("ArrowUp"), true, "previous-suggestion"],
    ["Tab with suggestions", key("Tab"), true, "pick-suggestion"],
    ["Enter with suggestions picks, not sends", key("Enter"), true, "pick-suggestion"],
    ["Escape with suggestions", key("Escape"), true, "close-suggestions"],
    ["Tab without suggestions leaves the box", key("Tab"), false, "none"],
    ["Cmd+B with suggestions still formats", key("b", { metaKey: true }), true, "bold"],
  ])("%s", (_case, event, shown, expected) => expect(composerKeyAction(event, shown)).toBe(expected));
});

describe("stepSuggestion", () => {
  it.each([
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [0, 0, 1, 0],
  ] as const)("from %i of %i by %i is %i", (active, count, step, expected) => expect(stepSuggestion(active, count, step)).toBe(expected));
});
