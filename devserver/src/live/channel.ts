import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import { WebSocket, WebSocketServer, type RawData } from "ws";
import type { AuthService, Session } from "../auth.ts";
import type { Clock } from "../clock.ts";
import type { OriginPolicy } from "../http/origins.ts";
import type { Store } from "../store.ts";
import { resolveViewer, type Viewer } from "../viewer.ts";
import { EventLog, type Audience, type LiveEvent, type LogEntry } from "./eventLog.ts";
import { encodeBinaryFrame, encodeTextFrame } from "./frames.ts";
import { readUpgrade, rejectUpgrade, type FrameFormat } from "./upgrade.ts";

export const CLOSE_SESSION_ENDED = 4401;
const CLOSE_NO_WORKSPACE = 1008;
const MAX_INCOMING_BYTES = 64 * 1024;

interface Connection {
  socket: WebSocket;
  viewer: Viewer;
  format: FrameFormat;
  subscribed: Set<string>;
}

export interface LiveChannelOptions {
  store: Store;
  auth: AuthService;
  origins: OriginPolicy;
  clock: Clock;
  pingIntervalMs: number;
}

// The "/events" WebSocket: authenticates the upgrade, greets with a hello, replays what a
// resuming client missed, then fans out every published event to the sockets allowed to see it.
export class LiveChannel {
  private readonly server = new WebSocketServer({ noServer: true, autoPong: false, maxPayload: MAX_INCOMING_BYTES });
  private readonly connections = new Set<Connection>();
  private readonly logs = new Map<string, EventLog>();
  private readonly pingTimer: NodeJS.Timeout;
  private silent = false;

  constructor(private readonly options: LiveChannelOptions) {
    options.auth.onSessionEnded((session) => this.closeSession(session.id));
    this.pingTimer = setInterval(() => this.tick(), options.pingIntervalMs);
    this.pingTimer.unref();
  }

  handleUpgrade(request: IncomingMessage, socket: Duplex, head: Buffer, url: URL): void {
    const upgrade = readUpgrade(request, url, this.options.auth, this.options.origins);
    if (!upgrade.ok) {
      rejectUpgrade(socket, upgrade.error);
      return;
    }
    const { session, format, cursor } = upgrade.value;
    this.server.handleUpgrade(request, socket, head, (ws) => this.open(ws, session, format, cursor));
  }

  publish(workspaceId: string, event: LiveEvent, audience: Audience): LogEntry {
    const entry = this.logFor(workspaceId).append(event, audience);
    const encoded = new Map<FrameFormat, Uint8Array | string>();
    for (const connection of this.connections) {
      if (connection.viewer.workspace.id !== workspaceId || !this.mayReceive(connection, audience)) continue;
      let frame = encoded.get(connection.format);
      if (frame === undefined) {
        frame = encodeFor(connection.format, entry.event, entry.cursor);
        encoded.set(connection.format, frame);
      }
      this.send(connection, frame);
    }
    return entry;
  }

  // Members who just joined a conversation get its events on the sockets they already have.
  subscribeMembers(conversationId: string, memberIds: readonly string[]): void {
    for (const connection of this.connections) {
      if (memberIds.includes(connection.viewer.member.memberId)) connection.subscribed.add(conversationId);
    }
  }

  headCursor(workspaceId: string): string {
    return this.logFor(workspaceId).headCursor();
  }

  closeSession(sessionId: string): number {
    const matching = [...this.connections].filter((connection) => connection.viewer.session.id === sessionId);
    for (const connection of matching) connection.socket.close(CLOSE_SESSION_ENDED, "session ended");
    return matching.length;
  }

  // Who holds an open socket and which conversations' events each one receives.
  openSockets(): { memberId: string; subscribed: string[] }[] {
    return [...this.connections].map((connection) => ({
      memberId: connection.viewer.member.memberId,
      subscribed: [...connection.subscribed],
    }));
  }

  // Cuts every socket without a closing handshake, as a network failure would.
  dropAll(): number {
    const count = this.connections.size;
    for (const connection of this.connections) connection.socket.terminate();
    return count;
  }

  // A silent channel sends nothing and answers no pings; events are still logged for replay.
  setSilent(silent: boolean): void {
    this.silent = silent;
  }

  close(): void {
    clearInterval(this.pingTimer);
    this.dropAll();
    this.server.close();
  }

  private open(socket: WebSocket, session: Session | undefined, format: FrameFormat, cursor: string): void {
    if (!session || !this.options.auth.isAlive(session.id)) {
      socket.close(CLOSE_SESSION_ENDED, "session ended");
      return;
    }
    const viewer = resolveViewer(this.options.store, session);
    if (!viewer) {
      socket.close(CLOSE_NO_WORKSPACE, "no workspace");
      return;
    }
    const conversationIds = this.options.store.conversationsOfMember(viewer.member.memberId).map((c) => c.id);
    const connection: Connection = { socket, viewer, format, subscribed: new Set(conversationIds) };
    this.connections.add(connection);
    socket.on("close", () => this.connections.delete(connection));
    socket.on("error", () => socket.terminate());
    socket.on("ping", (data: Buffer) => {
      if (!this.silent) socket.pong(data);
    });
    socket.on("message", (data: RawData, isBinary: boolean) => {
      // eslint-disable-next-line @typescript-eslint/no-base-to-string -- the socket's default binary type hands every message over as one Buffer
      if (!isBinary) this.onClientMessage(connection, data.toString());
    });
    this.greet(connection, conversationIds, cursor);
  }

  private greet(connection: Connection, conversationIds: string[], cursor: string): void {
    const { viewer } = connection;
    const log = this.logFor(viewer.workspace.id);
    const rt = { v: 1, resume: true, workspaceId: viewer.workspace.id, cursor: log.headCursor() };
    this.sendEvent(connection, {
      type: "hello",
      memberId: viewer.member.memberId,
      userId: viewer.user.id,
      subscribedConversations: conversationIds,
      rt,
    });
    if (cursor === "") return;
    const plan = log.plan(cursor);
    if (plan.kind === "resync") {
      this.sendEvent(connection, { type: "resume.resync", reason: plan.reason, cursor: log.headCursor() });
      return;
    }
    const missed = plan.entries.filter((entry) => this.mayReceive(connection, entry.audience));
    for (const entry of missed) this.send(connection, encodeFor(connection.format, entry.event, entry.cursor));
    this.sendEvent(connection, { type: "resume.ok", replayed: missed.length, cursor: log.headCursor() });
  }

  private onClientMessage(connection: Connection, text: string): void {
    let message: unknown;
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    if (typeof message !== "object" || message === null) return;
    const { type, conversationId } = message as { type?: unknown; conversationId?: unknown };
    if (type !== "subscribe" || typeof conversationId !== "string") return;
    if (this.options.store.visibleConversation(conversationId, connection.viewer.member.memberId)) {
      connection.subscribed.add(conversationId);
    }
  }

  private mayReceive(connection: Connection, audience: Audience): boolean {
    const memberId = connection.viewer.member.memberId;
    switch (audience.kind) {
      case "workspace":
        return true;
      case "members":
        return audience.memberIds.includes(memberId);
      case "conversation":
        return (
          connection.subscribed.has(audience.conversationId) &&
          this.options.store.visibleConversation(audience.conversationId, memberId) !== undefined
        );
    }
  }

  private tick(): void {
    this.options.auth.expireSessions();
    for (const connection of this.connections) this.sendEvent(connection, { type: "ping" });
  }

  private sendEvent(connection: Connection, event: LiveEvent): void {
    this.send(connection, encodeFor(connection.format, event));
  }

  private send(connection: Connection, frame: Uint8Array | string): void {
    if (this.silent || connection.socket.readyState !== WebSocket.OPEN) return;
    connection.socket.send(frame);
  }

  private logFor(workspaceId: string): EventLog {
    let log = this.logs.get(workspaceId);
    if (!log) {
      log = new EventLog(this.options.clock());
      this.logs.set(workspaceId, log);
    }
    return log;
  }
}

function encodeFor(format: FrameFormat, event: LiveEvent, cursor?: string): Uint8Array | string {
  return format === "binary" ? encodeBinaryFrame(event, cursor) : encodeTextFrame(event, cursor);
}
