import type { BusDeps } from "../busDeps.ts";
import type { BusEvent } from "../busEvents.ts";
import { EventBus } from "../eventBus.ts";
import { FakeSocketFactory } from "./fakeWebSocket.ts";

export const EVENTS_URL = "wss://chat.test/events";

/** Just below 1: every back-off lands one millisecond short of its ceiling. */
export const RANDOM_NEAR_ONE = 1 - 2 ** -20;

/**
 * An EventBus on fake sockets and Vitest's (fake) timers, with the events its
 * listeners received and a switch for the browser's "online" event.
 */
export function createTestBus(overrides: Partial<BusDeps> = {}) {
  const sockets = new FakeSocketFactory();
  const wakeUps = new Set<() => void>();
  const deps: BusDeps = {
    url: () => EVENTS_URL,
    protocols: [],
    transport: "ws",
    createSseSocket: sockets.create,
    createSocket: sockets.create,
    random: () => RANDOM_NEAR_ONE,
    now: () => Date.now(),
    setTimer: (callback, ms) => setTimeout(callback, ms),
    clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    onOnline: (callback) => {
      wakeUps.add(callback);
      return () => wakeUps.delete(callback);
    },
    ...overrides,
  };
  const bus = new EventBus(deps);
  const events: BusEvent[] = [];
  bus.on((event) => events.push(event));
  return {
    bus,
    sockets,
    events,
    eventTypes: () => events.map((event) => event.type),
    goOnline: () => [...wakeUps].forEach((wakeUp) => wakeUp()),
    wakeUpRegistrations: () => wakeUps.size,
  };
}

/** A hello as the server sends it, resuming from `cursor` unless told otherwise. */
export function hello(cursor: string | null = "1-0", subscribedConversations: string[] = []): object {
  return {
    type: "hello",
    memberId: "m_ada",
    userId: "u_ada",
    subscribedConversations,
    rt: { v: 1, resume: true, workspaceId: "ws_1", cursor },
  };
}
