import type { RunningServer } from "../server.ts";
import { eventsUrl, TestSocket, ticketFor } from "./harness.ts";

export interface JsonEvent {
  type: string;
  [key: string]: unknown;
}

// A socket with JSON frames, for tests that read events by their keys.
export async function openJsonEvents(server: RunningServer, token: string): Promise<TestSocket> {
  const ticket = encodeURIComponent(await ticketFor(server, token));
  return TestSocket.open(eventsUrl(server, `?ticket=${ticket}&format=json`));
}

// The next event of that type, skipping the others (hello, pings, unrelated events).
export async function nextOfType(socket: TestSocket, type: string, timeoutMs = 2000): Promise<JsonEvent> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const frame = await socket.next(Math.max(1, deadline - Date.now()));
    if (typeof frame !== "string") throw new Error("expected a JSON frame");
    const event = JSON.parse(frame) as JsonEvent;
    if (event.type === type) return event;
  }
}

// The types of every event that arrives within `waitMs`.
export async function typesWithin(socket: TestSocket, waitMs: number): Promise<string[]> {
  const types: string[] = [];
  const deadline = Date.now() + waitMs;
  for (;;) {
    const left = deadline - Date.now();
    if (left <= 0) return types;
    try {
      const frame = await socket.next(left);
      if (typeof frame === "string") types.push((JSON.parse(frame) as JsonEvent).type);
    } catch {
      return types;
    }
  }
}
