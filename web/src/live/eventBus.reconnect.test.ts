// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { createTestBus, hello } from "./testing/testBus.ts";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

/** Runs the one pending timer and returns how long it waited. */
function waitOfNextTimer(): number {
  expect(vi.getTimerCount()).toBe(1);
  const before = Date.now();
  vi.advanceTimersToNextTimer();
  return Date.now() - before;
}

describe("reconnecting with back-off", () => {
  it("waits just under ceilings that double from 500 ms and stay at 30 s", () => {
    const { bus, sockets } = createTestBus();
    bus.connect();
    const waits: number[] = [];
    for (let attempt = 0; attempt < 9; attempt += 1) {
      sockets.latest.serverClose(1006);
      waits.push(waitOfNextTimer());
    }
    expect(waits).toEqual([499, 999, 1999, 3999, 7999, 15999, 29999, 29999, 29999]);
    expect(sockets.sockets).toHaveLength(10);
  });

  it("waits nothing when the jitter draws 0", () => {
    const { bus, sockets } = createTestBus({ random: () => 0 });
    bus.connect();
    sockets.latest.serverClose(1006);
    vi.advanceTimersByTime(0);
    expect(sockets.sockets).toHaveLength(2);
  });

  it.each([
    ["9 s keeps counting", 9_000, 1999],
    ["10 s starts over", 10_000, 499],
  ])("a connection that was open for %s", (_name, openFor, nextWait) => {
    const { bus, sockets } = createTestBus();
    bus.connect();
    sockets.latest.serverClose(1006);
    waitOfNextTimer();
    sockets.latest.serverClose(1006);
    waitOfNextTimer();
    sockets.latest.open();
    sockets.latest.receive(hello());
    vi.advanceTimersByTime(openFor);
    sockets.latest.serverClose(1006);
    expect(waitOfNextTimer()).toBe(nextWait);
  });

  it("counts the 10 s from the open, not from the socket's creation", () => {
    const { bus, sockets } = createTestBus();
    bus.connect();
    sockets.latest.serverClose(1006);
    waitOfNextTimer();
    vi.advanceTimersByTime(5_000);
    sockets.latest.open();
    vi.advanceTimersByTime(9_000);
    sockets.latest.serverClose(1006);
    expect(waitOfNextTimer()).toBe(999);
  });

  it("reconnects after a close event without a code and after a socket error", () => {
    const { bus, sockets } = createTestBus();
    bus.connect();
    sockets.latest.serverClose();
    waitOfNextTimer();
    const second = sockets.latest;
    second.fail();
    expect(second.closedByPage).toBeNull();
    second.serverClose();
    waitOfNextTimer();
    expect(sockets.sockets).toHaveLength(3);
  });

  it("ignores a late close of a socket that was already replaced", () => {
    const { bus, sockets } = createTestBus();
    bus.connect();
    const first = sockets.latest;
    first.serverClose(1006);
    waitOfNextTimer();
    sockets.latest.open();
    first.serverClose(1006);
    expect(vi.getTimerCount()).toBe(1); // only the new socket's watchdog
    sockets.latest.receive({ type: "typing", conversationId: "c_1", memberId: "m_ben" });
    expect(sockets.sockets).toHaveLength(2);
  });

  it("connect during the back-off wait connects at once", () => {
    const { bus, sockets } = createTestBus();
    bus.connect();
    sockets.latest.serverClose(1006);
    bus.connect();
    expect(sockets.sockets).toHaveLength(2);
    vi.advanceTimersByTime(1_000);
    expect(sockets.sockets).toHaveLength(2);
  });
});

describe("the silence watchdog", () => {
  it("closes a connection silent for 60 s as 4000 and reconnects without reporting a lost session", () => {
    const { bus, sockets, eventTypes } = createTestBus();
    bus.connect();
    const first = sockets.latest;
    first.open();
    first.receive(hello());
    vi.advanceTimersByTime(59_999);
    expect(first.closedByPage).toBeUndefined();
    vi.advanceTimersByTime(1);
    expect(first.closedByPage).toBe(4000);
    expect(waitOfNextTimer()).toBe(499);
    expect(sockets.sockets).toHaveLength(2);
    expect(eventTypes()).not.toContain("bus.unauthorized");
  });

  it.each([
    ["a ping", { type: "ping" }],
    ["an undecodable frame", "{not json"],
  ])("is re-armed by %s", (_name, frame) => {
    const { bus, sockets } = createTestBus();
    bus.connect();
    sockets.latest.open();
    vi.advanceTimersByTime(40_000);
    sockets.latest.receive(frame);
    vi.advanceTimersByTime(59_999);
    expect(sockets.latest.closedByPage).toBeUndefined();
    vi.advanceTimersByTime(1);
    expect(sockets.latest.closedByPage).toBe(4000);
  });

  it("also ends a socket stuck while connecting", () => {
    const { bus, sockets } = createTestBus();
    bus.connect();
    vi.advanceTimersByTime(60_000);
    expect(sockets.sockets[0]?.closedByPage).toBe(4000);
    vi.advanceTimersByTime(499);
    expect(sockets.sockets).toHaveLength(2);
  });

  it("does not hear the closed socket any more", () => {
    const { bus, sockets, events } = createTestBus();
    bus.connect();
    const first = sockets.latest;
    first.open();
    vi.advanceTimersByTime(60_000);
    first.receive({ type: "typing" });
    first.serverClose(1006);
    expect(events).toEqual([]);
    expect(vi.getTimerCount()).toBe(1);
  });
});

describe("a dead session", () => {
  it("close 4401 reports it once and stops reconnecting, even when the browser comes online", () => {
    const { bus, sockets, eventTypes, goOnline } = createTestBus();
    bus.connect();
    sockets.latest.open();
    sockets.latest.receive(hello());
    sockets.latest.serverClose(4401);
    expect(eventTypes()).toEqual(["hello", "bus.unauthorized"]);
    expect(vi.getTimerCount()).toBe(0);
    goOnline();
    vi.advanceTimersByTime(600_000);
    expect(sockets.sockets).toHaveLength(1);
    expect(eventTypes()).toEqual(["hello", "bus.unauthorized"]);
  });

  it("a later connect starts again", () => {
    const { bus, sockets } = createTestBus();
    bus.connect();
    sockets.latest.serverClose(4401);
    bus.connect();
    expect(sockets.sockets).toHaveLength(2);
  });

  it("a refused ticket reports it and opens nothing", async () => {
    const { bus, sockets, eventTypes } = createTestBus({
      url: () => Promise.reject(new ApiError(401, { error: "invalid_token" })),
    });
    bus.connect();
    await vi.advanceTimersByTimeAsync(600_000);
    expect(eventTypes()).toEqual(["bus.unauthorized"]);
    expect(sockets.sockets).toHaveLength(0);
  });
});

describe("the online wake-up", () => {
  it("brings a pending reconnect forward to under 1 s", () => {
    const { bus, sockets, goOnline } = createTestBus();
    bus.connect();
    for (let attempt = 0; attempt < 8; attempt += 1) {
      sockets.latest.serverClose(1006);
      vi.advanceTimersToNextTimer();
    }
    sockets.latest.serverClose(1006);
    goOnline();
    expect(waitOfNextTimer()).toBe(999);
    expect(sockets.sockets).toHaveLength(10);
  });

  it("does nothing while connected or while the ticket is being fetched", async () => {
    let answer = (_address: string): void => {};
    const { bus, sockets, goOnline } = createTestBus({
      url: () => new Promise<string>((resolve) => (answer = resolve)),
    });
    bus.connect();
    goOnline();
    expect(vi.getTimerCount()).toBe(0);
    answer("wss://chat.test/events?ticket=t");
    await vi.advanceTimersByTimeAsync(0);
    sockets.latest.open();
    goOnline();
    expect(vi.getTimerCount()).toBe(1);
    expect(sockets.sockets).toHaveLength(1);
  });

  it("is registered once per connected period and removed on disconnect", () => {
    const { bus, sockets, wakeUpRegistrations } = createTestBus();
    bus.connect();
    sockets.latest.serverClose(1006);
    vi.advanceTimersToNextTimer();
    bus.connect();
    expect(wakeUpRegistrations()).toBe(1);
    bus.disconnect();
    expect(wakeUpRegistrations()).toBe(0);
  });
});
