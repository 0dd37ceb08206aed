export type TelemetryKind = "crash" | "feature";

export interface TelemetryEntry {
  kind: TelemetryKind;
  at: string;
  body: unknown;
}

// What the web client posted to the telemetry endpoints, kept for the test controls to read back.
export class TelemetryLog {
  private entries: TelemetryEntry[] = [];

  constructor(private readonly capacity = 500) {}

  record(entry: TelemetryEntry): void {
    this.entries.push(entry);
    if (this.entries.length > this.capacity) this.entries.splice(0, this.entries.length - this.capacity);
  }

  list(): readonly TelemetryEntry[] {
    return this.entries;
  }

  clear(): void {
    this.entries = [];
  }
}
