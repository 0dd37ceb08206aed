import { BinaryReader, WireType } from "@bufbuild/protobuf/wire";
import { WebSocket } from "ws";
import { DEMO_PASSWORD } from "../seed.ts";
import { startServer, type RunningServer, type ServerOptions } from "../server.ts";

// Helpers for tests that run a real server on 127.0.0.1 (port 0) and talk to it over sockets.

export async function startTestServer(options: Partial<ServerOptions> = {}): Promise<RunningServer> {
  const started = await startServer({ port: 0, ...options });
  if (!started.ok) throw new Error(started.error);
  return started.value;
}

export async function withServer(options: Partial<ServerOptions>, body: (server: RunningServer) => Promise<void>): Promise<void> {
  const server = await startTestServer(options);
  try {
    await body(server);
  } finally {
    await server.close();
  }
}

export interface JsonResponse {
  status: number;
  headers: Headers;
  body: unknown;
}

export async function call(server: RunningServer, path: string, init: RequestInit = {}): Promise<JsonResponse> {
  const response = await fetch(`${server.origin}${path}`, init);
  const text = await response.text();
  let body: unknown = text;
  try {
    body = text === "" ? undefined : JSON.parse(text);
  } catch {
    // Not JSON: the text itself is the body.
  }
  return { status: response.status, headers: response.headers, body };
}

export function jsonInit(method: string, body: unknown, headers: Record<string, string> = {}): RequestInit {
  return { method, body: JSON.stringify(body), headers: { "content-type": "application/json", ...headers } };
}

export async function signInWithToken(server: RunningServer, email = "ada@example.com"): Promise<string> {
  const reply = await call(server, "/api/auth/login", jsonInit("POST", { email, password: DEMO_PASSWORD, session: "token" }));
  const token = (reply.body as { sessionToken?: string }).sessionToken;
  if (reply.status !== 200 || !token) throw new Error(`sign-in failed: ${reply.status}`);
  return token;
}

export async function signInWithCookie(server: RunningServer, email = "ada@example.com"): Promise<string> {
  const reply = await call(server, "/api/auth/login", jsonInit("POST", { email, password: DEMO_PASSWORD }));
  const cookie = reply.headers.get("set-cookie")?.split(";")[0];
  if (reply.status !== 200 || !cookie) throw new Error(`sign-in failed: ${reply.status}`);
  return cookie;
}

export function bearer(token: string): Record<string, string> {
  return { authorization: `Bearer ${token}` };
}

export async function ticketFor(server: RunningServer, token: string): Promise<string> {
  const reply = await call(server, "/api/auth/ws-ticket", { method: "POST", headers: bearer(token) });
  return (reply.body as { ticket: string }).ticket;
}

// A WebSocket that queues what arrives so a test can wait for the frame it expects.
export class TestSocket {
  readonly frames: (Uint8Array | string)[] = [];
  readonly closed: Promise<{ code: number }>;
  private waiters: (() => void)[] = [];
  private taken = 0;

  private constructor(readonly socket: WebSocket) {
    socket.on("message", (data: Buffer, isBinary: boolean) => {
      this.frames.push(isBinary ? new Uint8Array(data) : data.toString());
      for (const wake of this.waiters.splice(0)) wake();
    });
    this.closed = new Promise((resolve) => socket.on("close", (code: number) => resolve({ code })));
  }

  static open(url: string, headers: Record<string, string> = {}): Promise<TestSocket> {
    return new Promise((resolve, reject) => {
      const socket = new WebSocket(url, { headers });
      const wrapped = new TestSocket(socket);
      socket.once("open", () => resolve(wrapped));
      socket.once("unexpected-response", (_request, response) => reject(new Error(`upgrade refused: ${String(response.statusCode)}`)));
      socket.once("error", reject);
    });
  }

  // The next frame not yet taken, waiting up to `timeoutMs` for it.
  async next(timeoutMs = 2000): Promise<Uint8Array | string> {
    const deadline = Date.now() + timeoutMs;
    while (this.frames.length <= this.taken) {
      const left = deadline - Date.now();
      if (left <= 0) throw new Error("no frame arrived in time");
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
    const frame = this.frames[this.taken];
    this.taken += 1;
    if (frame === undefined) throw new Error("frame queue out of step");
    return frame;
  }

  async nextDecoded(timeoutMs?: number): Promise<DecodedFrame> {
    const frame = await this.next(timeoutMs);
    if (typeof frame === "string") throw new Error(`expected a binary frame, got ${frame}`);
    return decodeTestFrame(frame);
  }

  close(): void {
    this.socket.close();
  }
}

export function upgradeRefusal(url: string, headers: Record<string, string> = {}): Promise<number> {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(url, { headers });
    socket.once("unexpected-response", (_request, response) => {
      resolve(response.statusCode ?? 0);
      socket.terminate();
    });
    socket.once("open", () => {
      socket.close();
      reject(new Error("upgrade was accepted"));
    });
    socket.once("error", () => undefined);
  });
}

// Raw protobuf fields of one message, read with the library's reader (independent of the
// server's encoder): varints as numbers, length-delimited values as bytes.
export type Fields = Map<number, (number | Uint8Array)[]>;

export function readFields(bytes: Uint8Array): Fields {
  const reader = new BinaryReader(bytes);
  const fields: Fields = new Map();
  while (reader.pos < reader.len) {
    const [fieldNo, wireType] = reader.tag();
    if (wireType !== WireType.Varint && wireType !== WireType.LengthDelimited) throw new Error(`wire type ${wireType}`);
    const value = wireType === WireType.Varint ? Number(reader.int64()) : reader.bytes();
    fields.set(fieldNo, [...(fields.get(fieldNo) ?? []), value]);
  }
  return fields;
}

export function text(fields: Fields, fieldNo: number): string | undefined {
  const value = fields.get(fieldNo)?.at(-1);
  return value instanceof Uint8Array ? new TextDecoder("utf-8", { fatal: true }).decode(value) : undefined;
}

export function texts(fields: Fields, fieldNo: number): string[] {
  return (fields.get(fieldNo) ?? []).map((value) => new TextDecoder().decode(value as Uint8Array));
}

export function varint(fields: Fields, fieldNo: number): number | undefined {
  const value = fields.get(fieldNo)?.at(-1);
  return typeof value === "number" ? value : undefined;
}

export function sub(fields: Fields, fieldNo: number): Fields {
  const value = fields.get(fieldNo)?.at(-1);
  if (!(value instanceof Uint8Array)) throw new Error(`field ${fieldNo} is not a sub-message`);
  return readFields(value);
}

export interface DecodedFrame {
  cursor: string | undefined;
  bodyNo: number;
  body: Fields;
}

export function decodeTestFrame(bytes: Uint8Array): DecodedFrame {
  const outer = readFields(bytes);
  const bodyNo = [...outer.keys()].find((no) => no !== 1);
  if (bodyNo === undefined) throw new Error("frame has no body");
  return { cursor: text(outer, 1), bodyNo, body: sub(outer, bodyNo) };
}

export function eventsUrl(server: RunningServer, query: string): string {
  return `${server.origin.replace("http", "ws")}/events${query}`;
}
