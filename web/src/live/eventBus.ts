import { isApiError } from "../api/index.ts";
import { withQueryParameter } from "./busAddress.ts";
import { defaultBusDeps, type BusDeps } from "./busDeps.ts";
import { isSubscribeMessage, type BusEvent, type BusListener, type OutgoingMessage } from "./busEvents.ts";
import { CLOSE_SILENT, CLOSE_UNAUTHORIZED, closeCode, closeQuietly, discardSocket, transmit, type BusSocket } from "./busSocket.ts";
import {
  socketUnderway,
  nextConnection,
  openedAtOf,
  openSocketOf,
  reconnectingSince,
  socketOf,
  STOPPED,
  transportOf,
  type ConnectionEvent,
  type ConnectionState,
} from "./connectionState.ts";
import { isLiveEvent, type LiveEventMap } from "./events.ts";
import type { SessionBus, SessionIds } from "./followSession.ts";
import { decodeIncomingFrame } from "./incomingFrame.ts";
import { backoffDelay, ONLINE_JITTER_MS, STABLE_CONNECTION_MS, STREAM_REFRESH_MS, WATCHDOG_MS } from "./liveTiming.ts";
import { ResumeTracker } from "./resume.ts";
import { TimerSlot } from "./timerSlot.ts";
import { TransportPolicy, type TransportKind } from "./transportPolicy.ts";

/**
 * The page's live connection to the chat server. It connects (with a ticket
 * in token mode and the resume cursor), re-subscribes, watches for silence,
 * reconnects with jittered back-off and fans every event out to listeners.
 */
export class EventBus implements SessionBus {
  /** The session the connection was started for (see followSession); cleared by `disconnect`. */
  session: SessionIds | null = null;
  private state: ConnectionState<BusSocket> = STOPPED;
  private readonly listeners = new Set<BusListener>();
  private readonly reconnectTimer: TimerSlot;
  private readonly watchdog: TimerSlot;
  private attempt = 0;
  private generation = 0;
  private readonly subscribedConvs = new Set<string>();
  private readonly rt = new ResumeTracker();
  private gapMs = 0;
  private readonly policy: TransportPolicy;
  private announced: TransportKind = "ws";
  private helloSubs = new Set<string>();
  private readonly refreshTimer: TimerSlot;
  private removeWakeUp: (() => void) | null = null;
  private readonly deps: BusDeps;

  constructor(deps: BusDeps = defaultBusDeps) {
    this.deps = deps;
    this.policy = new TransportPolicy({ mode: deps.transport });
    this.reconnectTimer = new TimerSlot(deps);
    this.watchdog = new TimerSlot(deps);
    this.refreshTimer = new TimerSlot(deps);
  }

  /** The server refused the session (close 4401, or 401 for a ticket); nothing reconnects until `reconnect`. */
  get sessionRefused(): boolean {
    return this.state.phase === "refused";
  }

  /** The refused session turned out valid (the user refetched fine): reconnect after the usual back-off. */
  reconnect(): void {
    if (this.state.phase !== "refused") return;
    this.move({ type: "reconnect" });
    this.scheduleReconnect();
  }

  /** Starts the connection, or keeps the one that exists or is being set up. */
  connect(): void {
    this.reconnectTimer.cancel();
    this.removeWakeUp ??= this.deps.onOnline(() => this.wakeUp());
    if (socketUnderway(this.state)) return;
    this.generation += 1;
    const generation = this.generation;
    const kind = this.policy.next(this.deps.now());
    let address: string | Promise<string>;
    try {
      address = this.deps.url(kind);
    } catch (error) {
      this.onAddressFailure(error);
      return;
    }
    if (typeof address === "string") {
      this.open(kind, address);
      return;
    }
    this.move({ type: "resolve" });
    address.then(
      (resolved) => {
        if (generation === this.generation) this.open(kind, resolved);
      },
      (error: unknown) => {
        if (generation === this.generation) this.onAddressFailure(error);
      },
    );
  }

  /** Stops everything and forgets subscriptions and the resume state. */
  disconnect(): void {
    const socket = socketOf(this.state);
    this.move({ type: "disconnect" });
    this.generation += 1;
    this.reconnectTimer.cancel();
    this.watchdog.cancel();
    this.refreshTimer.cancel();
    this.removeWakeUp?.();
    this.removeWakeUp = null;
    this.subscribedConvs.clear();
    this.helloSubs = new Set();
    this.rt.reset();
    this.policy.reset();
    this.announced = "ws";
    this.attempt = 0;
    this.session = null;
    if (socket !== null) discardSocket(socket);
  }

  /** Sends `message` as JSON text; a subscribe is also remembered for every later connection. */
  send(message: OutgoingMessage): void {
    const open = openSocketOf(this.state);
    if (!isSubscribeMessage(message)) {
      if (open !== null) transmit(open, message);
      return;
    }
    const id = message.conversationId;
    this.subscribedConvs.add(id);
    const { state } = this;
    if (transportOf(state) === "sse") {
      if (state.phase === "live" && !this.helloSubs.has(id)) this.scheduleStreamRefresh(state.socket);
    } else if (open !== null) {
      transmit(open, message);
    }
  }

  /** Adds a listener for every delivered and synthetic event; returns its remover. */
  on(listener: BusListener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private move(event: ConnectionEvent<BusSocket>): void {
    this.state = nextConnection(this.state, event);
  }

  private onAddressFailure(error: unknown): void {
    if (isApiError(error) && error.status === 401) {
      this.refuseSession();
      return;
    }
    this.move({ type: "failed" });
    this.scheduleReconnect();
  }

  private open(kind: TransportKind, address: string): void {
    const resume = this.rt.beginConnect();
    const url = resume === "" ? address : withQueryParameter(address, resume);
    let socket: BusSocket;
    try {
      socket = kind === "sse" ? this.deps.createSseSocket(url) : this.deps.createSocket(url, this.deps.protocols);
    } catch (error) {
      this.onAddressFailure(error);
      return;
    }
    this.move({ type: "socket", socket, kind });
    this.armWatchdog(socket);
    socket.onopen = () => this.onOpen(socket);
    socket.onmessage = (event) => this.onMessage(socket, event.data);
    socket.onclose = (event) => this.handleClose(socket, closeCode(event));
    socket.onerror = () => closeQuietly(socket);
  }

  private onOpen(socket: BusSocket): void {
    if (socket !== socketOf(this.state)) return;
    this.move({ type: "opened", at: this.deps.now() });
    this.armWatchdog(socket);
    if (transportOf(this.state) !== "ws") return;
    for (const conversationId of this.subscribedConvs) transmit(socket, { type: "subscribe", conversationId });
  }

  private onMessage(socket: BusSocket, data: unknown): void {
    if (socket !== socketOf(this.state)) return;
    this.armWatchdog(socket);
    const frame = decodeIncomingFrame(data);
    if (frame === null) return;
    const hello = isLiveEvent(frame, "hello") ? frame : null;
    const droppedAt = reconnectingSince(this.state);
    const reconnected = droppedAt !== null;
    if (hello !== null && reconnected) this.gapMs = this.deps.now() - droppedAt;
    const decision = this.rt.onFrame(frame, reconnected);
    if (decision.deliver) this.emit(frame);
    // A listener may have disconnected the bus while the frame was delivered.
    if (socket !== socketOf(this.state)) return;
    if (hello !== null) this.afterHello(hello);
    if (decision.resynced) this.emit({ type: "bus.resynced", gapMs: this.gapMs });
    if (decision.resumed) this.emit({ type: "bus.resumed", replayed: decision.resumed.replayed });
  }

  private afterHello(hello: LiveEventMap["hello"]): void {
    this.move({ type: "hello" });
    this.policy.onSuccess();
    const listed: unknown = hello.subscribedConversations;
    this.helloSubs = new Set(Array.isArray(listed) ? listed.filter((id) => typeof id === "string") : []);
    const kind = transportOf(this.state) ?? this.announced;
    if (kind !== this.announced) {
      this.announced = kind;
      this.emit({ type: "bus.transport", transport: kind });
    }
  }

  private handleClose(socket: BusSocket, code: number): void {
    const { state } = this;
    if (socket !== socketOf(state)) return;
    this.watchdog.cancel();
    const now = this.deps.now();
    if (state.phase !== "live" && code !== CLOSE_UNAUTHORIZED) this.policy.onFailure(now);
    const openedAt = openedAtOf(state);
    if (openedAt !== null && now - openedAt >= STABLE_CONNECTION_MS) this.attempt = 0;
    this.move({ type: "dropped", at: now });
    if (code === CLOSE_UNAUTHORIZED) this.refuseSession();
    else this.scheduleReconnect();
  }

  private refuseSession(): void {
    this.move({ type: "refused" });
    this.emit({ type: "bus.unauthorized" });
  }

  private scheduleReconnect(): void {
    this.setReconnect(backoffDelay(this.attempt, this.deps.random));
    this.attempt += 1;
  }

  private setReconnect(delayMs: number): void {
    this.reconnectTimer.set(() => this.connect(), delayMs);
  }

  /** Back online or visible again: a pending reconnect need not wait out its back-off. */
  private wakeUp(): void {
    if (this.state.phase !== "waiting") return;
    this.setReconnect(Math.floor(this.deps.random() * ONLINE_JITTER_MS));
  }

  private armWatchdog(socket: BusSocket): void {
    this.watchdog.set(() => {
      if (socket !== socketOf(this.state)) return;
      discardSocket(socket, CLOSE_SILENT);
      this.handleClose(socket, CLOSE_SILENT);
    }, WATCHDOG_MS);
  }

  /** A stream carries its subscriptions from the hello on; new ones need a fresh stream. */
  private scheduleStreamRefresh(stream: BusSocket): void {
    if (this.refreshTimer.pending) return;
    this.refreshTimer.set(() => {
      if (stream !== socketOf(this.state)) return;
      if ([...this.subscribedConvs].every((id) => this.helloSubs.has(id))) return;
      this.watchdog.cancel();
      discardSocket(stream);
      this.move({ type: "dropped", at: this.deps.now() });
      this.connect();
    }, STREAM_REFRESH_MS);
  }

  private emit(event: BusEvent): void {
    for (const listener of [...this.listeners]) {
      try {
        listener(event);
      } catch {
        // One failing listener must not keep the event from the others.
      }
    }
  }
}

/** The page's one live connection. */
export const eventBus = new EventBus();
