// @vitest-environment jsdom
import { BinaryWriter, WireType } from "@bufbuild/protobuf/wire";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { busAddress, type AddressSources } from "./busAddress.ts";
import type { BusEvent } from "./busEvents.ts";
import { createTestBus, EVENTS_URL, hello } from "./testing/testBus.ts";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const typing = (cursor?: string) => ({
  type: "typing",
  conversationId: "c_1",
  memberId: "m_ben",
  ...(cursor === undefined ? {} : { _c: cursor }),
});

const newMessage = (attachmentsJson: unknown) => ({
  type: "message.new",
  conversationId: "c_1",
  message: { id: "msg_1", conversationId: "c_1", memberId: "m_ben", bodyMd: "hi", attachmentsJson },
});

/** A binary frame with the generic JSON body, as the server sends events without a compact body. */
function genericFrame(event: object): Uint8Array {
  const writer = new BinaryWriter();
  writer.tag(99, WireType.LengthDelimited).fork();
  writer.tag(2, WireType.LengthDelimited).string(JSON.stringify(event));
  return writer.join().finish();
}

describe("the connect address", () => {
  function tokenSources(post: AddressSources["post"]): AddressSources {
    return {
      sessionMode: () => "token",
      eventsUrl: () => EVENTS_URL,
      streamUrl: () => "https://chat.test/events/stream",
      post,
    };
  }

  it("fetches a new one-time ticket for every connection in token mode", async () => {
    let issued = 0;
    const post = vi.fn(() => Promise.resolve({ ticket: `t/${(issued += 1)}` }));
    const { bus, sockets } = createTestBus({ url: (kind) => busAddress(kind, tokenSources(post)) });
    bus.connect();
    await vi.advanceTimersByTimeAsync(0);
    sockets.latest.open();
    sockets.latest.receive(hello("3-1"));
    sockets.latest.serverClose(1006);
    await vi.advanceTimersByTimeAsync(499);
    expect(post).toHaveBeenCalledWith("/auth/ws-ticket");
    expect(sockets.urls).toEqual([`${EVENTS_URL}?ticket=t%2F1`, `${EVENTS_URL}?ticket=t%2F2&cursor=3-1`]);
  });

  it.each([
    ["a server failure", () => Promise.reject(new ApiError(503, {}))],
    ["a reply without a ticket", () => Promise.resolve({})],
    ["an empty ticket", () => Promise.resolve({ ticket: "" })],
  ])("retries with back-off after %s", async (_name, failure) => {
    const post = vi.fn<AddressSources["post"]>(failure);
    const { bus, sockets, events } = createTestBus({ url: (kind) => busAddress(kind, tokenSources(post)) });
    bus.connect();
    await vi.advanceTimersByTimeAsync(498);
    expect(post).toHaveBeenCalledTimes(1);
    post.mockResolvedValueOnce({ ticket: "good" });
    await vi.advanceTimersByTimeAsync(1);
    expect(post).toHaveBeenCalledTimes(2);
    expect(sockets.urls).toEqual([`${EVENTS_URL}?ticket=good`]);
    expect(events).toEqual([]);
  });

  it("retries with back-off when the address cannot be made at all", () => {
    const url = vi.fn<(kind: string) => string>(() => {
      throw new Error("no address");
    });
    const { bus, sockets } = createTestBus({ url });
    bus.connect();
    url.mockReturnValue(EVENTS_URL);
    vi.advanceTimersByTime(499);
    expect(sockets.urls).toEqual([EVENTS_URL]);
  });

  it("uses the plain address without a ticket in cookie mode", () => {
    const post = vi.fn(() => Promise.resolve({ ticket: "unused" }));
    const sources: AddressSources = { ...tokenSources(post), sessionMode: () => "cookie" };
    const { bus, sockets } = createTestBus({ url: (kind) => busAddress(kind, sources) });
    bus.connect();
    expect(sockets.urls).toEqual([EVENTS_URL]);
    expect(post).not.toHaveBeenCalled();
  });

  it("ignores a ticket that arrives after a disconnect", async () => {
    let answer = (_address: string): void => {};
    const { bus, sockets } = createTestBus({ url: () => new Promise((resolve) => (answer = resolve)) });
    bus.connect();
    bus.connect();
    bus.disconnect();
    answer(`${EVENTS_URL}?ticket=late`);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(sockets.sockets).toHaveLength(0);
  });
});

describe("subscriptions", () => {
  it("are sent on every open, once per conversation, and not while disconnected", () => {
    const { bus, sockets } = createTestBus();
    bus.send({ type: "subscribe", conversationId: "c_1" });
    bus.connect();
    bus.send({ type: "subscribe", conversationId: "c_2" });
    bus.send({ type: "subscribe", conversationId: "c_1" });
    const first = sockets.latest;
    expect(first.sent).toEqual([]);
    first.open();
    expect(first.subscriptions).toEqual(["c_1", "c_2"]);
    bus.send({ type: "subscribe", conversationId: "c_3" });
    expect(first.subscriptions).toEqual(["c_1", "c_2", "c_3"]);
    first.serverClose(1006);
    bus.send({ type: "subscribe", conversationId: "c_4" });
    vi.advanceTimersByTime(499);
    sockets.latest.open();
    expect(sockets.latest.subscriptions).toEqual(["c_1", "c_2", "c_3", "c_4"]);
  });

  it("survive a socket whose send throws, and other messages go out only while connected", () => {
    const { bus, sockets } = createTestBus();
    bus.send({ type: "subscribe", conversationId: "c_1" });
    bus.connect();
    bus.send({ type: "presence", status: "away" });
    const first = sockets.latest;
    first.send = () => {
      throw new Error("not open");
    };
    expect(() => first.open()).not.toThrow();
    first.serverClose(1006);
    vi.advanceTimersByTime(499);
    sockets.latest.open();
    bus.send({ type: "presence", status: "away" });
    expect(sockets.latest.sent.map((text): unknown => JSON.parse(text))).toEqual([
      { type: "subscribe", conversationId: "c_1" },
      { type: "presence", status: "away" },
    ]);
  });

  it("are forgotten by disconnect", () => {
    const { bus, sockets } = createTestBus();
    bus.send({ type: "subscribe", conversationId: "c_1" });
    bus.disconnect();
    bus.connect();
    sockets.latest.open();
    expect(sockets.latest.sent).toEqual([]);
  });
});

describe("received frames", () => {
  it.each([
    ["text that is not JSON", "{nope"],
    ["a JSON list", "[1, 2]"],
    ["JSON null", "null"],
    ["a JSON text", '"hello"'],
    ["undecodable bytes", new Uint8Array([0x80])],
    ["a binary frame without a body", new Uint8Array([0x0a, 0x01, 0x31])],
    ["a message whose attachments are an object", newMessage({ id: "f_1" })],
    ["a message whose attachments are missing", newMessage(undefined)],
    ["a binary message whose attachments are not a list", genericFrame(newMessage("f_1"))],
    ["a message event without a message", { type: "message.new", conversationId: "c_1" }],
  ])("drop %s and keep the connection", (_name, frame) => {
    const { bus, sockets, events } = createTestBus();
    bus.connect();
    sockets.latest.open();
    sockets.latest.receive(frame);
    sockets.latest.receive(typing());
    expect(events).toEqual([typing()]);
    expect(sockets.latest.closedByPage).toBeUndefined();
  });

  it("deliver binary and text events alike", () => {
    const { bus, sockets, events } = createTestBus();
    bus.connect();
    sockets.latest.open();
    sockets.latest.receive(genericFrame(newMessage([])));
    sockets.latest.receive(genericFrame(newMessage([])).slice().buffer);
    sockets.latest.receive(newMessage([]));
    expect(events).toEqual([newMessage([]), newMessage([]), newMessage([])]);
  });

  it("reach every listener even when one throws, and stop at a removed listener", () => {
    const { bus, sockets } = createTestBus();
    const heard: string[] = [];
    bus.on(() => {
      throw new Error("listener fault");
    });
    const remove = bus.on((event) => heard.push(event.type));
    bus.connect();
    sockets.latest.open();
    sockets.latest.receive(typing());
    remove();
    sockets.latest.receive(typing());
    expect(heard).toEqual(["typing"]);
  });
});

describe("resuming after a reconnect", () => {
  function connectedAt(cursor: string) {
    const harness = createTestBus();
    harness.bus.connect();
    harness.sockets.latest.open();
    harness.sockets.latest.receive(hello(cursor));
    return harness;
  }

  it("presents the newest cursor, drops repeats and reports the replay", () => {
    const { sockets, events } = connectedAt("7-3");
    sockets.latest.receive(typing("7-4"));
    sockets.latest.receive(typing("7-5"));
    sockets.latest.serverClose(1006);
    vi.advanceTimersByTime(499);
    expect(sockets.latest.url).toBe(`${EVENTS_URL}?cursor=7-5`);
    events.length = 0;
    const second = sockets.latest;
    second.open();
    second.receive(hello("7-9"));
    second.receive(typing("7-5"));
    second.receive(typing("7-6"));
    second.receive({ type: "resume.ok", replayed: 1, cursor: "7-9" });
    expect(events).toEqual([hello("7-9"), typing("7-6"), { type: "bus.resumed", replayed: 1 }]);
  });

  it("reports a resync with the length of the outage", () => {
    const { sockets, events } = connectedAt("7-3");
    sockets.latest.serverClose(1006);
    vi.advanceTimersByTime(499);
    sockets.latest.open();
    vi.advanceTimersByTime(1_000);
    sockets.latest.receive(hello("7-9"));
    sockets.latest.receive({ type: "resume.resync", reason: "too_old", cursor: "7-9" });
    expect(events.slice(-2)).toEqual<BusEvent[]>([hello("7-9") as BusEvent, { type: "bus.resynced", gapMs: 1_499 }]);
  });

  it("resyncs at once after a hello that cannot resume", () => {
    const { sockets, eventTypes } = connectedAt("7-3");
    sockets.latest.serverClose(1006);
    vi.advanceTimersByTime(499);
    sockets.latest.open();
    sockets.latest.receive({ type: "hello", memberId: "m_ada", userId: "u_ada", subscribedConversations: [] });
    expect(eventTypes().slice(-2)).toEqual(["hello", "bus.resynced"]);
  });

  it("starts without a cursor after a disconnect", () => {
    const { bus, sockets, eventTypes } = connectedAt("7-3");
    bus.disconnect();
    bus.connect();
    expect(sockets.latest.url).toBe(EVENTS_URL);
    sockets.latest.open();
    sockets.latest.receive(hello("7-9"));
    expect(eventTypes()).toEqual(["hello", "hello"]);
  });
});

describe("disconnect", () => {
  it("closes the socket without a reconnect and hears nothing more from it", () => {
    const { bus, sockets, events } = createTestBus();
    bus.connect();
    const socket = sockets.latest;
    socket.open();
    bus.disconnect();
    expect(socket.closedByPage).toBeNull();
    socket.receive(typing());
    socket.serverClose(1006);
    expect(events).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("from inside a listener stops the frame's remaining work", () => {
    const { bus, sockets, eventTypes } = createTestBus();
    bus.on((event) => {
      if (event.type === "hello") bus.disconnect();
    });
    bus.connect();
    sockets.latest.open();
    sockets.latest.receive({ type: "hello", memberId: "m_ada", userId: "u_ada", subscribedConversations: [] });
    expect(eventTypes()).toEqual(["hello"]);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("over the stream transport", () => {
  function streamBus() {
    const harness = createTestBus({ transport: "sse" });
    harness.bus.connect();
    harness.sockets.latest.open();
    harness.sockets.latest.receive(hello("1-0", ["c_1"]));
    return harness;
  }

  it("announces the transport and sends nothing on the stream", () => {
    const { bus, sockets, events } = streamBus();
    bus.send({ type: "subscribe", conversationId: "c_1" });
    vi.advanceTimersByTime(300);
    expect(events).toContainEqual({ type: "bus.transport", transport: "sse" });
    expect(sockets.sockets).toHaveLength(1);
    expect(sockets.latest.sent).toEqual([]);
  });

  it("reopens the stream 300 ms after a new subscription, without back-off", () => {
    const { bus, sockets } = streamBus();
    bus.send({ type: "subscribe", conversationId: "c_2" });
    bus.send({ type: "subscribe", conversationId: "c_3" });
    vi.advanceTimersByTime(299);
    expect(sockets.sockets).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(sockets.sockets[0]?.closedByPage).toBeNull();
    expect(sockets.urls).toEqual([EVENTS_URL, `${EVENTS_URL}?cursor=1-0`]);
  });
});
