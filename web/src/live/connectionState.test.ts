import { describe, expect, it } from "vitest";
import {
  socketUnderway,
  nextConnection,
  openSocketOf,
  reconnectingSince,
  STOPPED,
  type ConnectionEvent,
  type ConnectionState,
} from "./connectionState.ts";

type State = ConnectionState<string>;
type Event = ConnectionEvent<string>;

const waiting: State = { phase: "waiting", droppedAt: null };
const waitingAfterLive: State = { phase: "waiting", droppedAt: 50 };
const resolving: State = { phase: "resolving", droppedAt: null };
const connecting: State = { phase: "connecting", socket: "s1", kind: "ws", droppedAt: null };
const reconnecting: State = { phase: "connecting", socket: "s2", kind: "ws", droppedAt: 50 };
const open: State = { phase: "open", socket: "s1", kind: "ws", openedAt: 10, droppedAt: null };
const reopened: State = { phase: "open", socket: "s2", kind: "ws", openedAt: 60, droppedAt: 50 };
const live: State = { phase: "live", socket: "s1", kind: "ws", openedAt: 10 };
const refused: State = { phase: "refused", droppedAt: 50 };

describe("the live connection's states", () => {
  it.each<[string, State, Event, State]>([
    ["a start waits for the address", STOPPED, { type: "resolve" }, resolving],
    [
      "a start makes the socket at once",
      STOPPED,
      { type: "socket", socket: "s1", kind: "sse" },
      { phase: "connecting", socket: "s1", kind: "sse", droppedAt: null },
    ],
    ["the address comes", resolving, { type: "socket", socket: "s1", kind: "ws" }, connecting],
    [
      "the reconnect after a live connection makes its socket",
      waitingAfterLive,
      { type: "socket", socket: "s2", kind: "ws" },
      reconnecting,
    ],
    ["the socket opens", connecting, { type: "opened", at: 10 }, open],
    ["the hello comes", open, { type: "hello" }, live],
    [
      "a hello before the socket said it opened",
      connecting,
      { type: "hello" },
      { phase: "live", socket: "s1", kind: "ws", openedAt: null },
    ],
    [
      "a live socket that said it opened after its hello",
      { ...live, openedAt: null },
      { type: "opened", at: 20 },
      { ...live, openedAt: 20 },
    ],
    ["the hello of a reconnection", reopened, { type: "hello" }, { phase: "live", socket: "s2", kind: "ws", openedAt: 60 }],
    ["a live connection drops", live, { type: "dropped", at: 50 }, waitingAfterLive],
    ["a first connection drops before its hello", open, { type: "dropped", at: 50 }, waiting],
    [
      "a reconnection drops before its hello, dated from its own drop",
      reopened,
      { type: "dropped", at: 90 },
      { phase: "waiting", droppedAt: 90 },
    ],
    ["no address could be had", resolving, { type: "failed" }, waiting],
    ["no address after a live connection", { phase: "resolving", droppedAt: 50 }, { type: "failed" }, waitingAfterLive],
    ["the ticket is refused", resolving, { type: "refused" }, { phase: "refused", droppedAt: null }],
    ["the session is refused after a live connection dropped", waitingAfterLive, { type: "refused" }, refused],
    ["the refused session is valid again", refused, { type: "reconnect" }, waitingAfterLive],
    ["a disconnect ends a live connection", live, { type: "disconnect" }, STOPPED],
    ["a disconnect forgets a refusal", refused, { type: "disconnect" }, STOPPED],
    ["a disconnect stops a reconnect", waitingAfterLive, { type: "disconnect" }, STOPPED],
  ])("%s", (_case, state, event, next) => {
    expect(nextConnection(state, event)).toEqual(next);
  });

  it.each<[string, State, Event]>([
    ["a second start while the address is on its way", resolving, { type: "resolve" }],
    ["a second start while a socket exists", open, { type: "resolve" }],
    ["another socket while one exists", live, { type: "socket", socket: "s9", kind: "sse" }],
    ["a failure while a socket exists", open, { type: "failed" }],
    ["a refusal while a socket exists", live, { type: "refused" }],
    ["a reconnect that was not refused", waiting, { type: "reconnect" }],
    ["an open without a socket", waiting, { type: "opened", at: 5 }],
    ["an open again", live, { type: "opened", at: 99 }],
    ["a hello without a socket", waitingAfterLive, { type: "hello" }],
    ["a second hello", live, { type: "hello" }],
    ["a drop without a socket", refused, { type: "dropped", at: 99 }],
    ["a drop after a disconnect", STOPPED, { type: "dropped", at: 99 }],
  ])("%s changes nothing", (_case, state, event) => {
    expect(nextConnection(state, event)).toBe(state);
  });

  it.each<[State, boolean, string | null, number | null]>([
    [STOPPED, false, null, null],
    [waitingAfterLive, false, null, null],
    [resolving, true, null, null],
    [reconnecting, true, null, 50],
    [open, true, "s1", null],
    [reopened, true, "s2", 50],
    [live, true, "s1", null],
    [refused, false, null, null],
  ])("%o: setting up %s, sends on %s, a hello would close a gap since %s", (state, settingUp, sendsOn, gapSince) => {
    expect([socketUnderway(state), openSocketOf(state), reconnectingSince(state)]).toEqual([settingUp, sendsOn, gapSince]);
  });
});
