import type { BusSocket } from "../busSocket.ts";

/**
 * The stand-in chat server of devserver/, loaded from its build. Both modules
 * are found by glob, so a missing build gives `null` instead of a failed import.
 */
export interface StandInServer {
  readonly origin: string;
  close(): Promise<void>;
}

type StartResult = { ok: true; value: StandInServer } | { ok: false; error: string };

interface ServerModule {
  startServer(options: { port: number; testControls: boolean }): Promise<StartResult>;
}

/** The `ws` package's WebSocket: browser-shaped handlers, Node sockets. */
export type NodeWebSocket = new (
  url: string,
  protocols: string[],
) => BusSocket & {
  binaryType: string;
  readonly readyState: number;
};

interface WsModule {
  WebSocket: NodeWebSocket;
}

const serverModules = import.meta.glob<ServerModule>("../../../../devserver/dist/server.js");
const wsModules = import.meta.glob<WsModule>("../../../../devserver/node_modules/ws/wrapper.mjs");
const loadServer = serverModules["../../../../devserver/dist/server.js"];
const loadWs = wsModules["../../../../devserver/node_modules/ws/wrapper.mjs"];

export const standInAvailable = loadServer !== undefined && loadWs !== undefined;

export const DEMO_PASSWORD = "demo-password";

export interface StandIn {
  readonly server: StandInServer;
  readonly WebSocket: NodeWebSocket;
}

export async function startStandIn(): Promise<StandIn> {
  if (loadServer === undefined || loadWs === undefined) throw new Error("the stand-in server is not built");
  const [serverModule, wsModule] = await Promise.all([loadServer(), loadWs()]);
  const started = await serverModule.startServer({ port: 0, testControls: true });
  if (!started.ok) throw new Error(started.error);
  return { server: started.value, WebSocket: wsModule.WebSocket };
}

async function postJson(url: string, body: unknown, token?: string): Promise<unknown> {
  const headers: Record<string, string> = { "content-type": "application/json" };
  if (token !== undefined) headers["authorization"] = `Bearer ${token}`;
  const response = await fetch(url, { method: "POST", headers, body: JSON.stringify(body) });
  if (!response.ok) throw new Error(`${url} answered ${response.status}`);
  return response.status === 204 ? undefined : response.json();
}

/** Signs a demo person in and returns the session's bearer token. */
export async function signIn(server: StandInServer, email: string): Promise<string> {
  const reply = await postJson(`${server.origin}/api/auth/login`, { email, password: DEMO_PASSWORD, session: "token" });
  return (reply as { sessionToken: string }).sessionToken;
}

/** Runs one of the server's test controls, e.g. "drop-sockets". */
export async function testControl(server: StandInServer, control: string, body: unknown = {}): Promise<void> {
  await postJson(`${server.origin}/__test/${control}`, body);
}

/** Posts a message as the person of `token`; returns the new message's id. */
export async function postMessage(server: StandInServer, token: string, conversationId: string, bodyMd: string): Promise<string> {
  const reply = await postJson(`${server.origin}/api/conversations/${conversationId}/messages`, { bodyMd }, token);
  return (reply as { message: { id: string } }).message.id;
}
