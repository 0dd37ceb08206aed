// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { loadDraft, saveDraft, threadDraftScope } from "./drafts.ts";
import { syncDraft, type DraftMemory } from "./draftSync.ts";

afterEach(() => localStorage.clear());

/** Drives the box like the composer does: each step is a scope and the text typed there. */
function drive(steps: readonly [scope: string, typed: string | null][]): string[] {
  let memory: DraftMemory | null = null;
  let text = "";
  const shown: string[] = [];
  for (const [scope, typed] of steps) {
    const result = syncDraft(memory, scope, text);
    memory = result.memory;
    if (result.kind === "switched") {
      text = result.text;
      shown.push(text);
      memory = syncDraft(memory, scope, text).memory;
    }
    if (typed !== null) {
      text = typed;
      memory = syncDraft(memory, scope, text).memory;
    }
  }
  return shown;
}

describe("syncDraft", () => {
  it("channel A, then B, then A again restores each unsent text", () => {
    const shown = drive([
      ["c1", "first channel"],
      ["c2", "second channel"],
      ["c1", null],
      ["c2", null],
    ]);
    expect(shown).toEqual(["", "", "first channel", "second channel"]);
  });

  it("a thread keeps its own draft beside its channel's", () => {
    drive([
      ["c1", "in the channel"],
      [threadDraftScope("m1"), "in the thread"],
    ]);
    expect(loadDraft("c1")?.body).toBe("in the channel");
    expect(loadDraft("thread:m1")?.body).toBe("in the thread");
  });

  it("opening a conversation shows its stored draft", () => {
    saveDraft("c1", "from before the reload");
    expect(drive([["c1", null]])).toEqual(["from before the reload"]);
  });

  it("emptying the box removes the draft", () => {
    drive([
      ["c1", "x"],
      ["c1", ""],
    ]);
    expect(localStorage.getItem("qd:draft:c1")).toBeNull();
  });

  it("a text past the limit keeps the last draft that fitted", () => {
    drive([
      ["c1", "fits"],
      ["c1", "y".repeat(100_001)],
      ["c2", null],
    ]);
    expect(drive([["c1", null]])).toEqual(["fits"]);
  });
});
