import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred } from "../state/testing/fakeApi.ts";
import { SearchController } from "./searchController.ts";
import type { SearchMatch } from "./searchMatch.ts";

const match = (id: string): SearchMatch => ({ id, bodyMd: id, ts: "2026-03-01T10:00:00Z", conversation: null, author: null });

interface Asked {
  query: string;
  signal: AbortSignal;
  reply: ReturnType<typeof deferred<SearchMatch[]>>;
}

function fixture() {
  const asked: Asked[] = [];
  const controller = new SearchController({
    fetch: (query, signal) => {
      const reply = deferred<SearchMatch[]>();
      asked.push({ query, signal, reply });
      return reply.promise;
    },
  });
  const settle = async () => {
    await vi.advanceTimersByTimeAsync(0);
  };
  return { controller, asked, settle, state: () => controller.snapshot() };
}

describe("SearchController", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("sends nothing for one character", async () => {
    const { controller, asked, state } = fixture();
    controller.change(" a ");
    await vi.advanceTimersByTimeAsync(1000);
    expect(asked).toHaveLength(0);
    expect(state()).toMatchObject({ text: " a ", loading: false, results: [] });
  });

  it("sends one request 220 ms after the last of three quick keys, with the trimmed text", async () => {
    const { controller, asked, state } = fixture();
    for (const text of ["la", "lau", "laun "]) {
      controller.change(text);
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(state().loading).toBe(true);
    expect(asked).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(119);
    expect(asked).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(asked.map((a) => a.query)).toEqual(["laun"]);
  });

  it("shows the answer with the first row active, then answers the same query from the cache", async () => {
    const { controller, asked, settle, state } = fixture();
    controller.change("launch");
    await vi.advanceTimersByTimeAsync(220);
    asked[0]?.reply.resolve([match("m1"), match("m2")]);
    await settle();
    expect(state()).toMatchObject({ loading: false, active: 0 });
    expect(state().results.map((m) => m.id)).toEqual(["m1", "m2"]);

    controller.change("other");
    controller.change(" launch");
    expect(state()).toMatchObject({ loading: false, text: " launch" });
    expect(state().results.map((m) => m.id)).toEqual(["m1", "m2"]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(asked).toHaveLength(1);
  });

  it("aborts an overtaken request and never shows its answer", async () => {
    const { controller, asked, settle, state } = fixture();
    controller.change("first");
    await vi.advanceTimersByTimeAsync(220);
    controller.change("second");
    await vi.advanceTimersByTimeAsync(220);
    expect(asked.map((a) => [a.query, a.signal.aborted])).toEqual([
      ["first", true],
      ["second", false],
    ]);
    asked[0]?.reply.resolve([match("old")]);
    await settle();
    expect(state()).toMatchObject({ loading: true, results: [] });
    asked[1]?.reply.resolve([match("new")]);
    await settle();
    expect(state()).toMatchObject({ loading: false });
    expect(state().results.map((m) => m.id)).toEqual(["new"]);
  });

  it("shows a failure without the results before it and keeps the typed text; the next change clears it", async () => {
    const { controller, asked, settle, state } = fixture();
    controller.change("launch");
    await vi.advanceTimersByTimeAsync(220);
    asked[0]?.reply.resolve([match("m1"), match("m2")]);
    await settle();
    controller.move(1);
    controller.change("broken query");
    await vi.advanceTimersByTimeAsync(220);
    const failure = new Error("http_500");
    asked[1]?.reply.reject(failure);
    await settle();
    expect(state()).toMatchObject({ text: "broken query", loading: false, error: failure, results: [], active: 0 });
    controller.change("b");
    expect(state().error).toBeNull();
  });

  it("clears the results and aborts when the text gets too short", async () => {
    const { controller, asked, state } = fixture();
    controller.change("launch");
    await vi.advanceTimersByTimeAsync(220);
    controller.change("l");
    expect(asked[0]?.signal.aborted).toBe(true);
    expect(state()).toMatchObject({ loading: false, results: [] });
  });

  it("moves the active row with wrap-around", async () => {
    const { controller, asked, settle, state } = fixture();
    controller.change("launch");
    await vi.advanceTimersByTimeAsync(220);
    asked[0]?.reply.resolve([match("a"), match("b"), match("c")]);
    await settle();
    const moves = [-1, 1, 1, 1].map((step) => {
      controller.move(step);
      return state().active;
    });
    expect(moves).toEqual([2, 0, 1, 2]);
  });
});
