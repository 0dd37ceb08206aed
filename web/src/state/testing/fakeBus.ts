import type { BusEvent, BusListener, OutgoingMessage } from "../../live/busEvents.ts";
import type { LiveBus } from "../clientDeps.ts";

/** A live channel the test drives: it delivers events to the listeners and records what was sent. */
export class FakeBus implements LiveBus {
  readonly listeners = new Set<BusListener>();
  readonly sent: OutgoingMessage[] = [];

  on(listener: BusListener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  send(message: OutgoingMessage): void {
    this.sent.push(message);
  }

  emit(event: BusEvent | { type: string; [key: string]: unknown }): void {
    for (const listener of [...this.listeners]) listener(event);
  }

  /** The conversation ids of every subscribe message, in order. */
  get subscriptions(): string[] {
    return this.sent.filter((message) => message.type === "subscribe").map((message) => String(message["conversationId"]));
  }
}
