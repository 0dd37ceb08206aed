// Append-only log of one workspace's live events. Each entry's cursor is "{epoch}-{seq}": the
// epoch names this log (a restarted server has a new one), seq counts its entries from 1.

export interface LiveEvent {
  type: string;
  [key: string]: unknown;
}

// Who may receive an event: everyone in the workspace, the members of one conversation, or
// only some members (read marks and notifications go to their owner alone).
export type Audience =
  { kind: "workspace" } | { kind: "conversation"; conversationId: string } | { kind: "members"; memberIds: readonly string[] };

export interface LogEntry {
  seq: number;
  cursor: string;
  event: LiveEvent;
  audience: Audience;
}

export type ResumePlan =
  | { kind: "replay"; entries: LogEntry[] }
  | { kind: "resync"; reason: "invalid_cursor" | "unknown_cursor" | "cursor_ahead" | "cursor_expired" };

const MAX_CURSOR_PART = (1n << 64n) - 1n;
const CURSOR_PATTERN = /^(0|[1-9][0-9]{0,19})-(0|[1-9][0-9]{0,19})$/;

export function parseCursor(text: string): { epoch: bigint; seq: bigint } | null {
  const match = CURSOR_PATTERN.exec(text);
  if (!match?.[1] || !match[2]) return null;
  const epoch = BigInt(match[1]);
  const seq = BigInt(match[2]);
  return epoch <= MAX_CURSOR_PART && seq <= MAX_CURSOR_PART ? { epoch, seq } : null;
}

export class EventLog {
  private readonly entries: LogEntry[] = [];
  private head = 0;

  constructor(
    readonly epoch: number,
    private readonly capacity = 10_000,
  ) {}

  append(event: LiveEvent, audience: Audience): LogEntry {
    this.head += 1;
    const entry = { seq: this.head, cursor: this.cursorAt(this.head), event: structuredClone(event), audience };
    this.entries.push(entry);
    if (this.entries.length > this.capacity) this.entries.splice(0, this.entries.length - this.capacity);
    return entry;
  }

  headCursor(): string {
    return this.cursorAt(this.head);
  }

  // What a client that last saw `cursorText` has missed, or why it must start over.
  plan(cursorText: string): ResumePlan {
    const cursor = parseCursor(cursorText);
    if (!cursor) return { kind: "resync", reason: "invalid_cursor" };
    if (cursor.epoch !== BigInt(this.epoch)) return { kind: "resync", reason: "unknown_cursor" };
    if (cursor.seq > BigInt(this.head)) return { kind: "resync", reason: "cursor_ahead" };
    const oldestKept = this.entries[0]?.seq ?? this.head + 1;
    if (cursor.seq < BigInt(oldestKept - 1)) return { kind: "resync", reason: "cursor_expired" };
    const seen = Number(cursor.seq);
    return { kind: "replay", entries: this.entries.filter((entry) => entry.seq > seen) };
  }

  private cursorAt(seq: number): string {
    return `${this.epoch}-${seq}`;
  }
}
