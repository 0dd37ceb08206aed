import { tryInvoke, type ShellBridge } from "./bridge.ts";

/** A crash report that the shell recorded natively, as the page accepts it. */
export interface NativeCrashRecord {
  name: string;
  message: string;
  stack: string;
  atMs?: number;
}

/** The shell hands over at most this many records per start. */
const MAX_FORWARDED = 5;

export function crashRecordOf(value: unknown): NativeCrashRecord | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const { name, message, stack, atMs } = value as Record<string, unknown>;
  if (typeof name !== "string" || typeof message !== "string" || typeof stack !== "string") return null;
  return typeof atMs === "number" ? { name, message, stack, atMs } : { name, message, stack };
}

/** Takes the shell's crash records (the shell deletes them) and hands each valid one to `callback`. */
export async function forwardNativeCrashes(
  bridge: ShellBridge,
  callback: ((record: NativeCrashRecord) => void) | undefined,
): Promise<void> {
  if (!callback) return;
  const result = await tryInvoke(bridge, "crash_take");
  if (!result.ok || !Array.isArray(result.value)) return;
  for (const entry of result.value.slice(0, MAX_FORWARDED)) {
    const record = crashRecordOf(entry);
    if (!record) continue;
    try {
      callback(record);
    } catch {
      // One failing report does not stop the others.
    }
  }
}
