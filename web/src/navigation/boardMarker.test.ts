import { describe, expect, it } from "vitest";
import { boardBadge, createBoardMarkers, seenBoardMarker, type MarkerStorage } from "./boardMarker.ts";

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
    { case: "a stored time", stored: "1000", marker: 1000 },
    { case: "a first visit", stored: undefined, marker: null },
    { case: "text that is no number", stored: "soon", marker: null },
    { case: "an empty value", stored: "", marker: null },
  ])("reads $case", ({ stored, marker }) => {
    const storage = memoryStorage(stored === undefined ? {} : { [KEY]: stored });
    expect(createBoardMarkers(storage).get("ws_1")).toBe(marker);
  });

  it("stores a move and tells every listener until it stops listening", () => {
    const storage = memoryStorage({ [KEY]: "1000" });
    const markers = createBoardMarkers(storage);
    const heard: (number | null)[] = [];
    const stop = markers.subscribe(() => heard.push(markers.get("ws_1")));
    markers.set("ws_1", 6000);
    stop();
    markers.set("ws_1", 7000);
    expect(heard).toEqual([6000]);
    expect(storage.entries[KEY]).toBe("7000");
    expect(markers.get("ws_2")).toBeNull();
  });

  it("works without storage: a move lasts for the page", () => {
    const markers = createBoardMarkers(refusing);
    expect(markers.get("ws_1")).toBeNull();
    expect(() => markers.set("ws_1", 6000)).not.toThrow();
    expect(markers.get("ws_1")).toBe(6000);
  });

  it("on the board moves to the newest task update, even one in the future", () => {
    const now = Date.parse("2026-03-01T10:00:00Z");
    expect(seenBoardMarker(now, [at("2026-03-01T09:00:00Z")])).toBe(now);
    expect(seenBoardMarker(now, [at("2026-03-01T09:00:00Z"), at("2026-03-02T00:00:00Z")])).toBe(Date.parse("2026-03-02T00:00:00Z"));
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
