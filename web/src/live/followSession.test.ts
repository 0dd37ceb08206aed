// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { followSession, type SessionBus, type SessionIds } from "./followSession.ts";
import { createTestBus, EVENTS_URL, hello } from "./testing/testBus.ts";

const ada: SessionIds = { memberId: "m_ada", workspaceId: "ws_1" };

/** A bus that records its calls and, like the real one, forgets its session on disconnect. */
function recordingBus(): SessionBus & { calls: string[]; sessionRefused: boolean } {
  return {
    session: null,
    sessionRefused: false,
    calls: [],
    connect() {
      this.calls.push("connect");
    },
    reconnect() {
      this.calls.push("reconnect");
      this.sessionRefused = false;
    },
    disconnect() {
      this.calls.push("disconnect");
      this.session = null;
    },
  };
}

describe("followSession", () => {
  it.each<[string, (SessionIds | null)[], string[]]>([
    ["signing in connects", [ada], ["connect"]],
    ["a refetched user with the same ids changes nothing", [ada, { ...ada }, { ...ada }], ["connect"]],
    ["another member restarts", [ada, { ...ada, memberId: "m_ben" }], ["connect", "disconnect", "connect"]],
    ["another workspace restarts", [ada, { ...ada, workspaceId: "ws_2" }], ["connect", "disconnect", "connect"]],
    ["signing out disconnects once", [ada, null, null], ["connect", "disconnect"]],
    ["staying signed out does nothing", [null, null], []],
  ])("%s", (_name, sessions, calls) => {
    const bus = recordingBus();
    for (const ids of sessions) followSession(bus, ids);
    expect(bus.calls).toEqual(calls);
  });

  it("reconnects with the same ids after someone else disconnected the bus", () => {
    const bus = recordingBus();
    followSession(bus, ada);
    bus.disconnect();
    followSession(bus, ada);
    expect(bus.calls).toEqual(["connect", "disconnect", "connect"]);
  });

  it("has a bus whose session the server refused reconnect when the same ids come again", () => {
    const bus = recordingBus();
    followSession(bus, ada);
    bus.sessionRefused = true;
    followSession(bus, { ...ada });
    followSession(bus, { ...ada });
    expect(bus.calls).toEqual(["connect", "reconnect"]);
  });

  it("keeps no reference to the caller's user object", () => {
    const bus = recordingBus();
    const me = { memberId: "m_ada", workspaceId: "ws_1", name: "Ada" };
    followSession(bus, me);
    expect(bus.session).toEqual(ada);
    expect(bus.session).not.toBe(me);
  });
});

describe("followSession with the live channel", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  afterEach(() => {
    vi.useRealTimers();
  });

  it("keeps the socket, subscriptions and cursor for the same ids, and starts afresh for new ones", () => {
    const { bus, sockets } = createTestBus();
    bus.send({ type: "subscribe", conversationId: "c_1" });
    followSession(bus, ada);
    sockets.latest.open();
    sockets.latest.receive(hello("4-2"));
    followSession(bus, { ...ada });
    expect(sockets.sockets).toHaveLength(1);
    sockets.latest.serverClose(1006);
    vi.advanceTimersByTime(499);
    sockets.latest.open();
    expect(sockets.latest.url).toBe(`${EVENTS_URL}?cursor=4-2`);
    expect(sockets.latest.subscriptions).toEqual(["c_1"]);

    const old = sockets.latest;
    followSession(bus, { ...ada, workspaceId: "ws_2" });
    expect(old.closedByPage).toBeNull();
    sockets.latest.open();
    expect(sockets.latest.url).toBe(EVENTS_URL);
    expect(sockets.latest.sent).toEqual([]);
  });
});
