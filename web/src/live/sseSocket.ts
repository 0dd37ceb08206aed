import { CLOSE_ABNORMAL, CLOSE_UNAUTHORIZED, type BusSocket } from "./busSocket.ts";
import { SseLineParser } from "./sseLineParser.ts";

export type StreamFetch = (url: string, init: RequestInit) => Promise<Response>;

// A stream event of this shape carries the server's close code instead of an event.
const BYE_PREFIX = '{"type":"bye"';

/**
 * The live channel over a server-sent-events stream read with streaming
 * fetch, shaped like a WebSocket. It only receives; subscriptions travel in
 * the address, so `send` does nothing.
 */
export class SseSocket implements BusSocket {
  readonly kind = "sse";
  onopen: ((event: Event) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onclose: ((event: CloseEvent) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  private readonly abort = new AbortController();
  private closed = false;
  private done = false;
  private code = CLOSE_ABNORMAL;

  constructor(url: string, fetchStream: StreamFetch) {
    void this.run(url, fetchStream);
  }

  send(): void {}

  close(): void {
    this.closed = true;
    this.abort.abort();
  }

  private async run(url: string, fetchStream: StreamFetch): Promise<void> {
    try {
      const response = await fetchStream(url, {
        headers: { accept: "text/event-stream" },
        cache: "no-store",
        signal: this.abort.signal,
      });
      if (response.status !== 200 || response.body === null) {
        this.code = response.status === 401 ? CLOSE_UNAUTHORIZED : CLOSE_ABNORMAL;
        return;
      }
      if (!this.closed) this.onopen?.(new Event("open"));
      await this.read(response.body);
    } catch {
      // A network failure or the page's abort ends the stream like its end does.
    } finally {
      this.finish();
    }
  }

  private async read(body: ReadableStream<Uint8Array>): Promise<void> {
    const reader = body.getReader();
    const decoder = new TextDecoder();
    const parser = new SseLineParser();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return;
      for (const data of parser.push(decoder.decode(value, { stream: true }))) this.deliver(data);
    }
  }

  private deliver(data: string): void {
    if (this.closed) return;
    if (data.startsWith(BYE_PREFIX)) {
      const code = byeCode(data);
      if (code !== null) this.code = code;
      return;
    }
    this.onmessage?.(new MessageEvent("message", { data }));
  }

  private finish(): void {
    if (this.done) return;
    this.done = true;
    if (!this.closed) this.onclose?.(new CloseEvent("close", { code: this.code }));
  }
}

function byeCode(data: string): number | null {
  try {
    const bye: unknown = JSON.parse(data);
    const code = typeof bye === "object" && bye !== null ? (bye as { code?: unknown }).code : undefined;
    return typeof code === "number" ? code : null;
  } catch {
    return null;
  }
}
