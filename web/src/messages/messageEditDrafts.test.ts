import { describe, expect, it } from "vitest";
import { createMessageEditDraftStore } from "./messageEditDrafts.ts";

describe("edit drafts", () => {
  it("an edit begins with the message's text and keeps what was typed when begun again", () => {
    const store = createMessageEditDraftStore();
    const { begin, setText, setError } = store.getState();
    begin("m1", "hello", false);
    expect(store.getState().drafts).toEqual({ m1: { text: "hello", saving: false, error: null, fresh: true, inThread: false } });
    setText("m1", "hello, edited");
    setError("m1", "Something went wrong. Try again.");
    begin("m1", "hello", false);
    expect(store.getState().drafts.m1).toEqual({
      text: "hello, edited",
      saving: false,
      error: "Something went wrong. Try again.",
      fresh: true,
      inThread: false,
    });
  });

  it("takes the focus once: after its editor has shown, it comes back without it", () => {
    const store = createMessageEditDraftStore();
    store.getState().begin("m1", "hello", false);
    store.getState().shown("m1");
    expect(store.getState().drafts.m1?.fresh).toBe(false);
    // Begun again in the thread pane: it moves there and takes the focus again.
    store.getState().begin("m1", "hello", true);
    expect(store.getState().drafts.m1).toMatchObject({ inThread: true, fresh: true });
  });

  it("an ended edit is gone, and a save that answers after it does not bring it back", () => {
    const store = createMessageEditDraftStore();
    const { begin, setError, end } = store.getState();
    begin("m1", "hello", false);
    begin("m2", "other", true);
    end("m1");
    setError("m1", "Something went wrong. Try again.");
    expect(Object.keys(store.getState().drafts)).toEqual(["m2"]);
  });
});
