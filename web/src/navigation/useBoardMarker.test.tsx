import { cleanup } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { taskQueries } from "../state/index.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { BOARD_MARKER_PREFIX, createBoardMarkers, type MarkerStorage } from "./boardMarker.ts";
import { useBoardBadge } from "./useBoardMarker.ts";

afterEach(cleanup);

const SEEN = Date.parse("2026-03-01T10:00:00Z");
const KEY = `${BOARD_MARKER_PREFIX}ws_1`;
const TASKS = [
  { id: "t1", updatedAt: "2026-03-01T09:00:00Z" },
  { id: "t2", updatedAt: "2026-03-01T11:00:00Z" },
  { id: "t3", updatedAt: "2026-03-01T12:00:00Z" },
];

function memoryStorage(entries: Record<string, string>): MarkerStorage & { entries: Record<string, string> } {
  return { entries, getItem: (key) => entries[key] ?? null, setItem: (key, value) => void (entries[key] = value) };
}

/** The badge of workspace ws_1 over a cached task list, with every number it was drawn with. */
function badge(stored: Record<string, string>, onBoard: boolean) {
  const storage = memoryStorage(stored);
  const markers = createBoardMarkers(storage);
  const fixture = stateFixture();
  fixture.client.setQueryData(taskQueries.list().queryKey, { tasks: TASKS });
  const draws: number[] = [];
  const view = fixture.render(() => {
    const count = useBoardBadge("ws_1", onBoard, markers);
    draws.push(count);
    return count;
  });
  return { ...view, draws, storage };
}

describe("useBoardBadge", () => {
  it("counts the tasks updated since the board was seen from its first draw on", () => {
    const { result, draws } = badge({ [KEY]: String(SEEN) }, false);
    expect(result.current).toBe(2);
    expect(draws[0]).toBe(2);
  });

  it("on a first visit shows no badge and starts the marker at the moment", () => {
    const before = Date.now();
    const { result, storage } = badge({}, false);
    expect(result.current).toBe(0);
    expect(Number(storage.entries[KEY])).toBeGreaterThanOrEqual(before);
  });

  it("on the board shows none and moves the marker past every update", () => {
    const before = Date.now();
    const { result, storage } = badge({ [KEY]: String(SEEN) }, true);
    expect(result.current).toBe(0);
    expect(Number(storage.entries[KEY])).toBeGreaterThanOrEqual(Math.max(before, Date.parse("2026-03-01T12:00:00Z")));
  });
});
