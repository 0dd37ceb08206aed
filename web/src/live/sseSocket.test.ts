// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { SseSocket, type StreamFetch } from "./sseSocket.ts";

/** A stream body that yields `chunks` and then ends, or stays open when `open` is set. */
function body(chunks: string[], open = false): ReadableStream<Uint8Array> {
  const encoder = new TextEncoder();
  return new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(encoder.encode(chunk));
      if (!open) controller.close();
    },
  });
}

interface Heard {
  opened: number;
  messages: unknown[];
  closes: number[];
}

// How long a wait may take on a loaded machine; it ends as soon as what it waits for holds.
const WAIT = { timeout: 10_000 };

/**
 * What a socket over `fetchStream` reports until it closes. With `act` the page closes it
 * first, after which it reports nothing: then there is no event to wait for, only a short while.
 */
async function run(fetchStream: StreamFetch, act?: (socket: SseSocket) => void): Promise<Heard> {
  const heard: Heard = { opened: 0, messages: [], closes: [] };
  const socket = new SseSocket("https://chat.test/events/stream?ticket=t", fetchStream);
  socket.onopen = () => (heard.opened += 1);
  socket.onmessage = (event) => heard.messages.push(event.data);
  socket.onclose = (event) => heard.closes.push(event.code);
  if (act === undefined) {
    await vi.waitFor(() => expect(heard.closes).not.toHaveLength(0), WAIT);
    return heard;
  }
  act(socket);
  await vi.waitFor(() => expect(fetchStream).toHaveBeenCalled(), WAIT);
  await new Promise((resolve) => setTimeout(resolve, 20));
  return heard;
}

const answering = (response: () => Response) => vi.fn<StreamFetch>(() => Promise.resolve(response()));

describe("SseSocket", () => {
  it("requests the stream uncached and delivers each event's data, then reports the end as 1006", async () => {
    const fetchStream = answering(() => new Response(body(['data: {"type":"ping"}\n\n', "data: a\n", "\n"])));
    const heard = await run(fetchStream);
    expect(fetchStream).toHaveBeenCalledWith(
      "https://chat.test/events/stream?ticket=t",
      expect.objectContaining({ headers: { accept: "text/event-stream" }, cache: "no-store" }),
    );
    expect(heard).toEqual({ opened: 1, messages: ['{"type":"ping"}', "a"], closes: [1006] });
  });

  it.each([
    [401, 4401],
    [500, 1006],
    [204, 1006],
  ])("a reply with status %i closes as %i without opening", async (status, code) => {
    const heard = await run(answering(() => new Response(status === 204 ? null : "no", { status })));
    expect(heard).toEqual({ opened: 0, messages: [], closes: [code] });
  });

  it("takes the close code from a bye event and delivers no bye", async () => {
    const stream = ['data: {"type":"bye","code":4401}\n\n', 'data: {"type":"bye"}\n\n', 'data: {"type":"bye",\n\n'];
    const heard = await run(answering(() => new Response(body(stream))));
    expect(heard).toEqual({ opened: 1, messages: [], closes: [4401] });
  });

  it("reports a failed request as 1006", async () => {
    const heard = await run(vi.fn<StreamFetch>(async () => Promise.reject(new TypeError("network"))));
    expect(heard.closes).toEqual([1006]);
  });

  it("once closed by the page, aborts the request and reports nothing", async () => {
    let signal: AbortSignal | undefined;
    const fetchStream = vi.fn<StreamFetch>((_url, init) => {
      signal = init.signal ?? undefined;
      return Promise.resolve(new Response(body(["data: a\n\n"], true)));
    });
    const heard = await run(fetchStream, (socket) => socket.close());
    expect(signal?.aborted).toBe(true);
    expect(heard).toEqual({ opened: 0, messages: [], closes: [] });
  });
});
