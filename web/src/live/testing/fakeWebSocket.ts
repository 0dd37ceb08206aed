import type { BusSocket } from "../busSocket.ts";

/**
 * A WebSocket stand-in that the test drives: it records its address, what the
 * page sent and how the page closed it, and lets the test open it, deliver
 * frames and close it from the server's side.
 */
export class FakeWebSocket implements BusSocket {
  onopen: ((event: Event) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onclose: ((event: CloseEvent) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  readonly sent: string[] = [];
  /** The code the page closed with: undefined while open, null for a close without a code. */
  closedByPage: number | null | undefined = undefined;

  constructor(readonly url: string) {}

  send(data: string): void {
    this.sent.push(data);
  }

  close(code?: number): void {
    this.closedByPage = code ?? null;
  }

  /** The conversation ids of every subscribe frame sent, in order. */
  get subscriptions(): string[] {
    return this.sent
      .map((text) => JSON.parse(text) as { type?: unknown; conversationId?: unknown })
      .filter((message) => message.type === "subscribe")
      .map((message) => String(message.conversationId));
  }

  open(): void {
    this.onopen?.(new Event("open"));
  }

  /** Delivers a frame: text and bytes as they are, anything else as JSON text. */
  receive(data: string | ArrayBuffer | Uint8Array | object): void {
    const frame = typeof data === "string" || data instanceof ArrayBuffer || data instanceof Uint8Array ? data : JSON.stringify(data);
    this.onmessage?.(new MessageEvent("message", { data: frame }));
  }

  /** The connection ends; without a code the close event carries none. */
  serverClose(code?: number): void {
    this.onclose?.(new CloseEvent("close", code === undefined ? {} : { code }));
  }

  fail(): void {
    this.onerror?.(new Event("error"));
  }
}

/** Creates fake sockets for the bus and keeps every one it made. */
export class FakeSocketFactory {
  readonly sockets: FakeWebSocket[] = [];

  readonly create = (url: string): FakeWebSocket => {
    const socket = new FakeWebSocket(url);
    this.sockets.push(socket);
    return socket;
  };

  get latest(): FakeWebSocket {
    const socket = this.sockets.at(-1);
    if (socket === undefined) throw new Error("no socket was created");
    return socket;
  }

  get urls(): string[] {
    return this.sockets.map((socket) => socket.url);
  }
}
