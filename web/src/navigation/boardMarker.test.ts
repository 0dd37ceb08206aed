import { describe, expect, it } from "vitest";
import { boardBadge, readBoardMarker, seenBoardMarker, writeBoardMarker, type MarkerStorage } from "./boardMarker.ts";

function memoryStorage(entries: Record<string, string> = {}): MarkerStorage & { entries: Record<string, string> } {
  return {
    entries,
    getItem: (key) => entries[key] ?? null,
    setItem: (key, value) => {
      entries[key] = value;
    },
  };
}

const refusing: MarkerStorage = {
  getItem: () => {
    throw new Error("denied");
  },
  setItem: () => {
    throw new Error("denied");
  },
};

const KEY = "qd:boardLastSeen:ws_1";
const at = (iso: string) => ({ updatedAt: iso });

describe("board marker", () => {
  it.each([
    { case: "a stored time", stored: "1000", marker: 1000, kept: "1000" },
    { case: "a first visit", stored: undefined, marker: 5000, kept: "5000" },
    { case: "text that is no number", stored: "soon", marker: 5000, kept: "5000" },
    { case: "an empty value", stored: "", marker: 5000, kept: "5000" },
  ])("reads $case", ({ stored, marker, kept }) => {
    const storage = memoryStorage(stored === undefined ? {} : { [KEY]: stored });
    expect(readBoardMarker(storage, "ws_1", 5000)).toBe(marker);
    expect(storage.entries[KEY]).toBe(kept);
  });

  it("works without storage: the current time, and writes are dropped", () => {
    expect(readBoardMarker(refusing, "ws_1", 5000)).toBe(5000);
    expect(() => writeBoardMarker(refusing, "ws_1", 6000)).not.toThrow();
  });

  it("on the board moves to the newest task update, even one in the future", () => {
    const now = Date.parse("2026-03-01T10:00:00Z");
    expect(seenBoardMarker(now, [at("2026-03-01T09:00:00Z")])).toBe(now);
    expect(seenBoardMarker(now, [at("2026-03-01T09:00:00Z"), at("2026-03-02T00:00:00Z")])).toBe(
      Date.parse("2026-03-02T00:00:00Z"),
    );
  });

  it.each([
    { case: "one task updated after the visit", onBoard: false, badge: 1 },
    { case: "on the board", onBoard: true, badge: 0 },
  ])("badge: $case", ({ onBoard, badge }) => {
    const marker = Date.parse("2026-03-01T10:00:00Z");
    const tasks = [at("2026-03-01T09:00:00Z"), at("2026-03-01T11:00:00Z"), { updatedAt: "not a time" }, {}];
    expect(boardBadge(onBoard, tasks, marker)).toBe(badge);
  });
});
