// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  clearAllDrafts,
  clearDraft,
  draftKey,
  loadDraft,
  MAX_DRAFT_LENGTH,
  saveDraft,
  threadDraftScope,
  type DraftStorage,
} from "./drafts.ts";

afterEach(() => localStorage.clear());

describe("draftKey", () => {
  it.each([
    ["c1", "qd:draft:c1"],
    [threadDraftScope("m9"), "qd:draft:thread:m9"],
  ])("scope %s is stored under %s", (scope, key) => expect(draftKey(scope)).toBe(key));
});

describe("loadDraft", () => {
  it.each([
    ["missing key", null, null],
    ["not JSON", "half a thought", null],
    ["JSON without an object", '"text"', null],
    ["null", "null", null],
    ["body not a text", JSON.stringify({ body: 42 }), null],
    ["empty body", JSON.stringify({ body: "" }), null],
    ["a body", JSON.stringify({ body: "hello" }), { body: "hello" }],
  ])("%s", (_case, stored, expected) => {
    if (stored !== null) localStorage.setItem("qd:draft:c1", stored);
    expect(loadDraft("c1")).toEqual(expected);
  });
});

describe("saveDraft", () => {
  it("keeps each scope apart: a thread's draft is not its channel's", () => {
    saveDraft("c1", "channel text");
    saveDraft(threadDraftScope("m1"), "reply text");
    saveDraft("c2", "other channel");
    expect(loadDraft("c1")).toEqual({ body: "channel text" });
    expect(loadDraft(threadDraftScope("m1"))).toEqual({ body: "reply text" });
    expect(loadDraft("c2")).toEqual({ body: "other channel" });
  });

  it("an empty text removes the key", () => {
    saveDraft("c1", "x");
    saveDraft("c1", "");
    expect(localStorage.getItem("qd:draft:c1")).toBeNull();
  });

  it.each([
    ["exactly the limit is stored", MAX_DRAFT_LENGTH, "new"],
    ["one unit over keeps the last draft that fitted", MAX_DRAFT_LENGTH + 1, "old"],
  ])("%s", (_case, length, expected) => {
    saveDraft("c1", "old");
    const text = "a".repeat(length);
    saveDraft("c1", text);
    expect(loadDraft("c1")?.body).toBe(expected === "new" ? text : "old");
  });

  it("counts UTF-16 code units, so astral characters count twice", () => {
    saveDraft("c1", "old");
    saveDraft("c1", "😀".repeat(MAX_DRAFT_LENGTH / 2 + 1));
    expect(loadDraft("c1")?.body).toBe("old");
  });
});

describe("storage failures are ignored", () => {
  const denied = () => {
    throw new DOMException("denied", "SecurityError");
  };
  const full: DraftStorage = {
    length: 0,
    key: () => null,
    getItem: () => null,
    removeItem: () => {},
    setItem: () => {
      throw new DOMException("full", "QuotaExceededError");
    },
  };

  it.each([
    ["storage switched off", denied],
    ["no storage", () => null],
  ])("%s", (_case, storage) => {
    expect(loadDraft("c1", storage)).toBeNull();
    expect(() => saveDraft("c1", "x", storage)).not.toThrow();
    expect(() => clearDraft("c1", storage)).not.toThrow();
    expect(() => clearAllDrafts(storage)).not.toThrow();
  });

  it("quota exceeded", () => expect(() => saveDraft("c1", "x", () => full)).not.toThrow());
});

describe("clearDraft and clearAllDrafts", () => {
  it("clearDraft removes one scope", () => {
    saveDraft("c1", "a");
    saveDraft("c2", "b");
    clearDraft("c1");
    expect(loadDraft("c1")).toBeNull();
    expect(loadDraft("c2")).toEqual({ body: "b" });
  });

  it("clearAllDrafts removes every draft and nothing else", () => {
    saveDraft("c1", "a");
    saveDraft(threadDraftScope("m1"), "b");
    localStorage.setItem("qd:theme", "dark");
    localStorage.setItem("qd:threadW", "400");
    clearAllDrafts();
    expect(Object.keys(localStorage).sort()).toEqual(["qd:theme", "qd:threadW"]);
  });
});
