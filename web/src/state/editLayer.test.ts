// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/index.ts";
import { draftOnCopy, draftOnSaved, freshDraft, sameFields } from "./editDraft.ts";
import { deferred } from "./testing/fakeApi.ts";
import { flushRenders, settleInAct, stateFixture } from "./testing/renderState.ts";
import { useEntryDraft, useServerDraft } from "./useServerDraft.ts";
import { useSave } from "./useSave.ts";

afterEach(cleanup);

type Step = readonly ["copy", string] | readonly ["type", string] | readonly ["submit"] | readonly ["succeed"] | readonly ["fail"];

interface Expected {
  value: string;
  touched: boolean;
  /** The texts the server received, in order. */
  sent: string[];
  error?: string;
}

/** A field over a stored text, saved with PUT "/note"; each reply is settled by a step. */
function driveField(kind: "edit" | "entry", stored: string) {
  const fixture = stateFixture();
  const replies: ReturnType<typeof deferred<unknown>>[] = [];
  fixture.api.handle("PUT", "/note", () => {
    const reply = deferred<unknown>();
    replies.push(reply);
    return reply.promise;
  });
  const view = renderHook(
    ({ copy }: { copy: string }) => {
      const save = useSave({ mutationFn: (text: string) => fixture.api.put("/note", { text }) });
      // Both hooks always run, so the rules of hooks hold; the row says which one the field is.
      const edited = useServerDraft(copy, save);
      const entry = useEntryDraft(save);
      return { draft: kind === "edit" ? edited : entry, save };
    },
    { initialProps: { copy: stored }, wrapper: fixture.wrapper },
  );
  const settle = async (how: "succeed" | "fail") => {
    const reply = replies.shift();
    if (reply === undefined) throw new Error("no save is waiting for its reply");
    await settleInAct(() => (how === "succeed" ? reply.resolve({}) : reply.reject(new ApiError(409, { error: "conflict" }))));
    await flushRenders();
  };
  const step = async (next: Step) => {
    switch (next[0]) {
      case "copy":
        view.rerender({ copy: next[1] });
        return;
      case "type":
        act(() => view.result.current.draft.edit(next[1]));
        return;
      case "submit":
        act(() => void view.result.current.draft.submit());
        return;
      case "succeed":
      case "fail":
        await settle(next[0]);
        return;
    }
  };
  const seen = () => ({
    value: view.result.current.draft.value,
    touched: view.result.current.draft.touched,
    sent: fixture.api.callsTo("PUT", "/note").map((call) => (call.body as { text: string }).text),
    error: view.result.current.save.error?.message,
  });
  return { step, seen };
}

describe("editing server data through a draft and a save", () => {
  it.each<[string, "edit" | "entry", Step[], Expected]>([
    ["an untouched field follows a new copy", "edit", [["copy", "theirs"]], { value: "theirs", touched: false, sent: [] }],
    [
      "an edited field keeps its text when a copy comes",
      "edit",
      [
        ["type", "mine"],
        ["copy", "theirs"],
      ],
      { value: "mine", touched: true, sent: [] },
    ],
    [
      "a field follows no copy while its save runs",
      "edit",
      [["type", "mine"], ["submit"], ["copy", "theirs"]],
      { value: "mine", touched: true, sent: ["mine"] },
    ],
    [
      "text typed during a save stays",
      "edit",
      [["type", "first"], ["submit"], ["type", "first and more"], ["succeed"], ["copy", "first"]],
      { value: "first and more", touched: true, sent: ["first"] },
    ],
    [
      "a saved field keeps the saved text until the copy it brought, never the old copy",
      "edit",
      [["type", "mine"], ["submit"], ["succeed"]],
      { value: "mine", touched: false, sent: ["mine"] },
    ],
    [
      "a saved field follows the next copy",
      "edit",
      [["type", "mine"], ["submit"], ["succeed"], ["copy", "mine, tidied"], ["copy", "theirs"]],
      { value: "theirs", touched: false, sent: ["mine"] },
    ],
    [
      "a failed save keeps the draft and says so",
      "edit",
      [["type", "mine"], ["submit"], ["fail"], ["copy", "theirs"]],
      { value: "mine", touched: true, sent: ["mine"], error: "conflict" },
    ],
    [
      "a double submit sends once",
      "edit",
      [["type", "mine"], ["submit"], ["submit"], ["succeed"]],
      { value: "mine", touched: false, sent: ["mine"] },
    ],
    [
      "after a failure the same draft can be sent again",
      "edit",
      [["type", "mine"], ["submit"], ["fail"], ["submit"], ["succeed"]],
      { value: "mine", touched: false, sent: ["mine", "mine"] },
    ],
    [
      "an entry box empties once its text is stored",
      "entry",
      [["type", "task"], ["submit"], ["succeed"]],
      { value: "", touched: false, sent: ["task"] },
    ],
    [
      "an entry box keeps what was typed while it saved",
      "entry",
      [["type", "task"], ["submit"], ["type", "task two"], ["succeed"]],
      { value: "task two", touched: true, sent: ["task"] },
    ],
    [
      "an entry box keeps its text when the save fails",
      "entry",
      [["type", "task"], ["submit"], ["fail"]],
      { value: "task", touched: true, sent: ["task"], error: "conflict" },
    ],
  ])("%s", async (_name, kind, steps, expected) => {
    const field = driveField(kind, "stored");
    for (const next of steps) await field.step(next);
    expect(field.seen()).toEqual({ error: undefined, ...expected });
  });
});

describe("draft rules", () => {
  it("counts a record as the same copy when its fields are, however deep", () => {
    expect(sameFields({ a: "1", b: null }, { a: "1", b: null })).toBe(true);
    expect(sameFields({ a: "1", b: null }, { a: "1", b: "" })).toBe(false);
    expect(sameFields({ a: "1" }, { a: "1", b: undefined })).toBe(false);
    expect(sameFields({ rules: { words: ["ok"] } }, { rules: { words: ["ok"] } })).toBe(true);
    expect(sameFields({ rules: { words: ["ok"] } }, { rules: { words: ["ok", "no"] } })).toBe(false);
    expect(sameFields<unknown>([], {})).toBe(false);
  });

  it("lets edits that say what the new copy says follow it, and rebases the others", () => {
    const edited = { copy: "old", edits: "typed", saved: false };
    expect(draftOnCopy(edited, "typed")).toEqual(freshDraft("typed"));
    const rebased = draftOnCopy(edited, "new", sameFields, (edits, previous, next) => `${edits} (${previous} → ${next})`);
    expect(rebased).toEqual({ copy: "new", edits: "typed (old → new)", saved: false });
  });

  it("follows at once a copy that came while the save ran", () => {
    const saving = { copy: "brought by the save", edits: "mine", saved: false };
    expect(draftOnSaved(saving, "mine", "old", "next copy")).toEqual(freshDraft("brought by the save"));
  });
});
