import { INSTALL_STATE_KEY, type TelemetryStorage } from "./storageKeys.ts";

/**
 * Writes once whether this installation started with empty storage ("fresh")
 * or not ("existing"). Must run before anything else writes storage.
 */
export function recordInstallState(storage: TelemetryStorage | null): void {
  if (storage === null) return;
  try {
    if (storage.getItem(INSTALL_STATE_KEY) !== null) return;
    storage.setItem(INSTALL_STATE_KEY, storage.length === 0 ? "fresh" : "existing");
  } catch {
    // Without working storage no first-run event is ever sent, which is the safe side.
  }
}
