export const USAGE_STATS_KEY = "tallowin.usageStats";
export const INSTALL_STATE_KEY = "tallowin.installState";
export const FIRST_RUN_SENT_KEY = "tallowin.firstRunSent";

/** The part of the browser's Storage that telemetry uses. */
export type TelemetryStorage = Pick<Storage, "getItem" | "setItem" | "length">;

/** The page's local storage, or null where it does not exist or may not be touched. */
export function pageStorage(): TelemetryStorage | null {
  try {
    // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- undefined outside a browser, as in the rules' tests under Node
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}
