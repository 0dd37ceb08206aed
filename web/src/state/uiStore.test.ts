import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BusEvent } from "../live/busEvents.ts";
import type { RunFailure } from "./agentRuns.ts";
import { uiEventListener } from "./liveUiEvents.ts";
import { DETAILS_WIDTH_KEY, THREAD_WIDTH_KEY } from "./paneWidth.ts";
import { startUiPruneTimers } from "./uiPruneTimers.ts";
import { createUiStore } from "./uiStore.ts";

const START = Date.UTC(2026, 0, 1);

function memoryStorage(entries: Record<string, string> = {}) {
  const items = new Map(Object.entries(entries));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  };
}

/** A store on the fake clock, its prune timers running, fed by a live listener. */
function liveStore(storage = memoryStorage()) {
  const store = createUiStore({ now: () => Date.now(), storage: () => storage });
  const stop = startUiPruneTimers(store);
  const listener = uiEventListener(store);
  const emit = (event: object) => listener(event as BusEvent);
  return { store, stop, emit, storage };
}

function failure(runId: string, at = Date.now()): RunFailure {
  return { runId, agentId: "ag", agentName: null, agentHandle: null, conversationId: null, errors: ["x"], at };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(START);
});

afterEach(() => {
  vi.useRealTimers();
});

describe("typing", () => {
  it("removes a typing member at the first prune that finds it 4.5 s old or older", () => {
    const { store, emit, stop } = liveStore();
    vi.advanceTimersByTime(1_500);
    emit({ type: "typing", conversationId: "c1", memberId: "m_ada" });

    vi.advanceTimersByTime(4_499); // prunes at 2 s and 4 s found it 0.5 s and 2.5 s old
    expect(store.getState().typing).toEqual({ c1: { m_ada: START + 1_500 } });
    vi.advanceTimersByTime(1); // the prune at 6 s finds it exactly 4.5 s old
    expect(store.getState().typing).toEqual({});
    stop();
  });

  it("leaves the store untouched when a prune drops nothing", () => {
    const { store, emit, stop } = liveStore();
    emit({ type: "typing", conversationId: "c1", memberId: "m_ada" });
    const listener = vi.fn();
    store.subscribe(listener);
    vi.advanceTimersByTime(2_000);
    expect(listener).not.toHaveBeenCalled();
    stop();
  });
});

describe("agent runs", () => {
  it("keeps a known run's start, name and handle when it is announced again without them", () => {
    const { store, emit, stop } = liveStore();
    emit({
      type: "agent.run.started",
      runId: "r1",
      agentId: "ag",
      trigger: "",
      agentName: "Scout",
      agentHandle: "scout",
      conversationId: null,
    });
    vi.advanceTimersByTime(1_000);
    emit({
      type: "agent.run.started",
      runId: "r1",
      agentId: "ag",
      trigger: "mention",
      agentName: null,
      agentHandle: null,
      conversationId: null,
    });
    expect(store.getState().agentRuns).toEqual({
      r1: { agentId: "ag", trigger: "mention", agentName: "Scout", agentHandle: "scout", startedAt: START },
    });
    stop();
  });

  it("takes an absent trigger as scheduled", () => {
    const { store, emit, stop } = liveStore();
    emit({ type: "agent.run.started", runId: "r1", agentId: "ag", conversationId: null, agentName: null, agentHandle: null });
    expect(store.getState().agentRuns["r1"]?.trigger).toBe("scheduled");
    stop();
  });

  it.each([
    ["10 s", 10_000, true],
    ["20 s", 20_000, false],
  ])("a snapshot without a run started %s ago keeps it: %s", (_age, ageMs, kept) => {
    const { store, emit, stop } = liveStore();
    emit({
      type: "agent.run.started",
      runId: "old",
      agentId: "ag",
      trigger: "t",
      agentName: null,
      agentHandle: null,
      conversationId: null,
    });
    vi.setSystemTime(START + ageMs);
    emit({
      type: "agent.runs.snapshot",
      runs: [{ runId: "r2", agentId: "ag2", agentName: null, agentHandle: "h", trigger: "t", startedAt: "2026-01-01T00:00:05.000Z" }],
    });
    expect(Object.keys(store.getState().agentRuns).sort()).toEqual(kept ? ["old", "r2"] : ["r2"]);
    expect(store.getState().agentRuns["r2"]).toEqual({
      agentId: "ag2",
      agentName: null,
      agentHandle: "h",
      trigger: "t",
      startedAt: START + 5_000,
    });
    stop();
  });

  it("a snapshot keeps the known name and start where it has none and skips entries without a run id", () => {
    const { store, emit, stop } = liveStore();
    emit({
      type: "agent.run.started",
      runId: "r1",
      agentId: "ag",
      trigger: "t",
      agentName: "Scout",
      agentHandle: null,
      conversationId: null,
    });
    emit({ type: "agent.runs.snapshot", runs: [{ runId: "r1", agentId: "ag", trigger: "t", startedAt: "not a time" }, null, {}] });
    expect(store.getState().agentRuns).toEqual({
      r1: { agentId: "ag", agentName: "Scout", agentHandle: null, trigger: "t", startedAt: START },
    });
    stop();
  });

  it("drops a run whose finished event was lost once it is older than 210 s, at the next 15 s prune", () => {
    const { store, emit, stop } = liveStore();
    emit({ type: "agent.run.started", runId: "r1", agentId: "ag", trigger: "t", agentName: null, agentHandle: null, conversationId: null });
    vi.advanceTimersByTime(210_000); // prune at exactly 210 s: not more than 210 s old
    expect(store.getState().agentRuns).toHaveProperty("r1");
    vi.advanceTimersByTime(15_000);
    expect(store.getState().agentRuns).toEqual({});
    stop();
  });

  it("ends a run and records a failure only when the finished event lists errors", () => {
    const { store, emit, stop } = liveStore();
    for (const runId of ["ok", "bad"]) {
      emit({ type: "agent.run.started", runId, agentId: "ag", trigger: "t", agentName: null, agentHandle: null, conversationId: null });
    }
    emit({ type: "agent.run.finished", runId: "ok", agentId: "ag", status: "done", errors: [] });
    emit({ type: "agent.run.finished", runId: "bad", agentId: "ag", agentName: "Scout", agentHandle: "scout", errors: ["boom"] });
    expect(store.getState().agentRuns).toEqual({});
    expect(store.getState().recentFailures).toEqual([
      { runId: "bad", agentId: "ag", agentName: "Scout", agentHandle: "scout", conversationId: null, errors: ["boom"], at: START },
    ]);
    stop();
  });
});

describe("run failures", () => {
  it("keeps the newest ten, and a second failure of a run replaces its first", () => {
    const { store, stop } = liveStore();
    for (let index = 0; index < 11; index += 1) store.getState().addRunFailure(failure(`r${index}`));
    expect(store.getState().recentFailures.map((f) => f.runId)).toEqual(["r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"]);
    store.getState().addRunFailure(failure("r3"));
    expect(store.getState().recentFailures.map((f) => f.runId)).toEqual(["r1", "r2", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r3"]);
    stop();
  });

  it("drops a failure at the first 2 s prune that finds it 12 s old", () => {
    const { store, stop } = liveStore();
    store.getState().addRunFailure(failure("r1"));
    vi.advanceTimersByTime(10_000);
    expect(store.getState().recentFailures).toHaveLength(1);
    vi.advanceTimersByTime(2_000);
    expect(store.getState().recentFailures).toEqual([]);
    stop();
  });
});

describe("presence, directory and panes", () => {
  it("records presence from the live channel", () => {
    const { store, emit, stop } = liveStore();
    emit({ type: "presence.update", memberId: "m_ada", status: "away" });
    expect(store.getState().presence).toEqual({ m_ada: "away" });
    stop();
  });

  it("keys the directory by member id", () => {
    const { store, stop } = liveStore();
    store.getState().setDirectory([
      { memberId: "m_ada", name: "Ada" },
      { memberId: "m_scout", kind: "agent" },
    ]);
    expect(Object.keys(store.getState().directory)).toEqual(["m_ada", "m_scout"]);
    stop();
  });

  it("opens the details and the thread pane one at a time", () => {
    const { store, stop } = liveStore();
    store.getState().openThread("c1", "m1");
    store.getState().openDetails("m_ada");
    expect(store.getState()).toMatchObject({ detailsMemberId: "m_ada", threadConvId: null, threadRootId: null });
    store.getState().openThread("c1", "m1");
    expect(store.getState()).toMatchObject({ detailsMemberId: null, threadConvId: "c1", threadRootId: "m1" });
    stop();
  });

  it.each([
    ["9999", 720],
    ["100", 280],
    ["512.5", 512.5],
    ["wide", 320],
    ["", 320],
    [undefined, 320],
  ])("reads a stored details width of %j as %d", (stored, width) => {
    const storage = memoryStorage(stored === undefined ? {} : { [DETAILS_WIDTH_KEY]: stored });
    const { store, stop } = liveStore(storage);
    expect(store.getState().detailsWidth).toBe(width);
    expect(store.getState().threadWidth).toBe(440);
    stop();
  });

  it("rounds, clamps and stores a width, and keeps it for the session when storage throws", () => {
    const storage = memoryStorage();
    const { store, stop } = liveStore(storage);
    store.getState().setThreadWidth(1000.4);
    store.getState().setDetailsWidth(300.6);
    expect(storage.items).toEqual(
      new Map([
        [THREAD_WIDTH_KEY, "720"],
        [DETAILS_WIDTH_KEY, "301"],
      ]),
    );

    storage.setItem = () => {
      throw new Error("quota");
    };
    store.getState().setDetailsWidth(400);
    expect(store.getState().detailsWidth).toBe(400);
    stop();
  });

  it("falls back to the defaults when reading storage throws", () => {
    const store = createUiStore({
      now: () => Date.now(),
      storage: () => {
        throw new Error("denied");
      },
    });
    expect([store.getState().detailsWidth, store.getState().threadWidth]).toEqual([320, 440]);
  });
});
