import { pageLocalStorage } from "../api/index.ts";

export const USAGE_STATS_KEY = "tallowin.usageStats";
export const INSTALL_STATE_KEY = "tallowin.installState";
export const FIRST_RUN_SENT_KEY = "tallowin.firstRunSent";

/** The part of the browser's Storage that telemetry uses. */
export type TelemetryStorage = Pick<Storage, "getItem" | "setItem" | "length">;

/** The page's local storage, or null where it does not exist or may not be touched. */
export const pageStorage: () => TelemetryStorage | null = pageLocalStorage;
