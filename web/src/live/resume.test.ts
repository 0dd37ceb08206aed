import { describe, expect, it } from "vitest";
import type { LiveEvent } from "./events.ts";
import { ResumeTracker } from "./resume.ts";

const hello = (rt?: unknown): LiveEvent => ({ type: "hello", memberId: "mem_1", userId: "usr_1", subscribedConversations: [], rt });
const resumeHello = (cursor: string | null) => hello({ v: 1, resume: true, workspaceId: "ws", cursor });
const event = (cursor?: string): LiveEvent => (cursor === undefined ? { type: "typing" } : { type: "typing", _c: cursor });

const DELIVER = { deliver: true, resynced: false };
const DROP = { deliver: false, resynced: false };

function trackerAt(cursor: string): ResumeTracker {
  const tracker = new ResumeTracker();
  tracker.onFrame(event(cursor), false);
  return tracker;
}

describe("ResumeTracker events", () => {
  it.each([
    ["5-3", DROP, "5-3"],
    ["5-2", DROP, "5-3"],
    ["4-99", DROP, "5-3"],
    ["5-4", DELIVER, "5-4"],
    ["6-0", DELIVER, "6-0"],
  ])("after 5-3, an event at %s gives %j and leaves %s", (cursor, decision, last) => {
    const tracker = trackerAt("5-3");
    expect(tracker.onFrame(event(cursor), false)).toEqual(decision);
    expect(tracker.cursor).toBe(last);
  });

  it.each([
    ["no cursor", undefined],
    ["a cursor out of range", "1-18446744073709551616"],
    ["a malformed cursor", "01-2"],
  ])("delivers an event with %s and keeps the last cursor", (_name, cursor) => {
    const tracker = trackerAt("5-3");
    expect(tracker.onFrame(event(cursor), false)).toEqual(DELIVER);
    expect(tracker.cursor).toBe("5-3");
  });

  it("adopts the first cursor it sees", () => {
    const tracker = new ResumeTracker();
    expect(tracker.onFrame(event("0-1"), false)).toEqual(DELIVER);
    expect(tracker.cursor).toBe("0-1");
  });
});

describe("ResumeTracker connect", () => {
  it("asks for nothing without a cursor, and for the encoded cursor with one", () => {
    const tracker = new ResumeTracker();
    expect(tracker.beginConnect()).toBe("");
    tracker.onFrame(event("1718000123456-3"), false);
    expect(tracker.beginConnect()).toBe("cursor=1718000123456-3");
  });

  it("forgets the cursor on reset", () => {
    const tracker = trackerAt("5-3");
    tracker.reset();
    expect(tracker.cursor).toBeNull();
    expect(tracker.beginConnect()).toBe("");
  });
});

describe("ResumeTracker hello", () => {
  it("resumes a reconnect with a known cursor: no resync, and a later resync sets the cursor", () => {
    const tracker = trackerAt("5-3");
    expect(tracker.onFrame(resumeHello("9-9"), true)).toEqual(DELIVER);
    expect(tracker.cursor).toBe("5-3");
    const resync = { type: "resume.resync", reason: "gap", cursor: "9-9" } as LiveEvent;
    expect(tracker.onFrame(resync, true)).toEqual({ deliver: false, resynced: true });
    expect(tracker.cursor).toBe("9-9");
  });

  it("adopts the hello's cursor and resyncs a reconnect without a known cursor", () => {
    const tracker = new ResumeTracker();
    expect(tracker.onFrame(resumeHello("9-9"), true)).toEqual({ deliver: true, resynced: true });
    expect(tracker.cursor).toBe("9-9");
  });

  it("adopts the hello's cursor on a first connect without a resync", () => {
    const tracker = new ResumeTracker();
    expect(tracker.onFrame(resumeHello("9-9"), false)).toEqual(DELIVER);
    expect(tracker.cursor).toBe("9-9");
  });

  it("keeps its cursor when a resuming hello carries none that is valid", () => {
    const tracker = trackerAt("5-3");
    expect(tracker.onFrame(resumeHello("bad"), false)).toEqual(DELIVER);
    expect(tracker.cursor).toBe("5-3");
  });

  it.each([
    ["no resume part", undefined],
    ["a null resume part", null],
    ["another version", { v: 2, resume: true, cursor: "9-9" }],
    ["resume off", { v: 1, resume: false, cursor: "9-9" }],
    ["a truthy resume that is not true", { v: 1, resume: 1, cursor: "9-9" }],
    ["a resume part that is no object", "v1"],
  ])("forgets the cursor on a hello with %s", (_name, rt) => {
    const tracker = trackerAt("5-3");
    expect(tracker.onFrame(hello(rt), true)).toEqual({ deliver: true, resynced: true });
    expect(tracker.cursor).toBeNull();
    expect(trackerAt("5-3").onFrame(hello(rt), false)).toEqual(DELIVER);
  });

  it("ignores a hello's own cursor", () => {
    const tracker = new ResumeTracker();
    tracker.onFrame({ ...hello(), _c: "7-7" }, false);
    expect(tracker.cursor).toBeNull();
  });
});

describe("ResumeTracker resume replies", () => {
  const ok = (cursor: unknown, replayed: unknown = 4) => ({ type: "resume.ok", replayed, cursor }) as LiveEvent;

  it.each([
    ["a newer cursor", "5-3", "6-0", "6-0"],
    ["an older cursor", "5-3", "5-2", "5-3"],
    ["a cursor without a known one", null, "5-2", "5-2"],
    ["an invalid cursor", "5-3", "x", "5-3"],
  ])("takes resume.ok with %s", (_name, before, cursor, after) => {
    const tracker = before === null ? new ResumeTracker() : trackerAt(before);
    expect(tracker.onFrame(ok(cursor), true)).toEqual({ deliver: false, resynced: false, resumed: { replayed: 4 } });
    expect(tracker.cursor).toBe(after);
  });

  it("counts a replay that is not a number as 0", () => {
    expect(new ResumeTracker().onFrame(ok("1-1", "4"), true).resumed).toEqual({ replayed: 0 });
  });

  it("clears the cursor on resume.resync without a valid cursor", () => {
    const tracker = trackerAt("5-3");
    const resync = { type: "resume.resync", reason: "gap", cursor: null } as LiveEvent;
    expect(tracker.onFrame(resync, false)).toEqual({ deliver: false, resynced: true });
    expect(tracker.cursor).toBeNull();
  });
});
