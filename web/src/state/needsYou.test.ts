// @vitest-environment jsdom
import { act, cleanup } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useNeedsYou } from "./inboxHooks.ts";
import { stateFixture } from "./testing/renderState.ts";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

/**
 * Lets answers that came in reach the views: the cache hands them over on
 * a zero-delay timer, which a fake clock only runs a millisecond later.
 */
const settle = () => advance(1);

describe("the needs-you poll", () => {
  it("asks every 5 s while mounted, shows the newest answer and stops when unmounted", async () => {
    const fixture = stateFixture();
    let answers = 0;
    fixture.api.handle("GET", "/needs-you", () => ({ items: [], counts: { total: ++answers, critical: 0 } }));
    const polls = () => fixture.api.callsTo("GET", "/needs-you").length;

    const view = fixture.render(() => useNeedsYou());
    await settle();
    expect(polls()).toBe(1);
    expect(view.result.current.data).toEqual({ items: [], counts: { total: 1, critical: 0 } });

    await advance(4_998);
    expect(polls()).toBe(1);
    await advance(1);
    expect(polls()).toBe(2);
    await advance(5_000);
    expect(polls()).toBe(3);
    await settle();
    expect(view.result.current.data).toEqual({ items: [], counts: { total: 3, critical: 0 } });

    view.unmount();
    await advance(30_000);
    expect(polls()).toBe(3);
  });

  it("keeps asking after a failed answer", async () => {
    const fixture = stateFixture();
    let fail = true;
    fixture.api.handle("GET", "/needs-you", () => {
      if (fail) throw new Error("http_502");
      return { items: [], counts: { total: 0, critical: 0 } };
    });
    const view = fixture.render(() => useNeedsYou());
    await settle();
    expect(view.result.current.isError).toBe(true);
    fail = false;
    await advance(5_000);
    expect(view.result.current.isSuccess).toBe(true);
  });

  it("polls once for every view of the inbox together", async () => {
    const fixture = stateFixture();
    fixture.api.handle("GET", "/needs-you", () => ({ items: [] }));
    fixture.render(() => useNeedsYou());
    fixture.render(() => useNeedsYou());
    await advance(5_000);
    expect(fixture.api.callsTo("GET", "/needs-you")).toHaveLength(2);
  });
});
