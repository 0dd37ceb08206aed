import { pageLocalStorage, type KeyValueStorage } from "../api/index.ts";

export const DETAILS_WIDTH_KEY = "qd:detailsW";
export const THREAD_WIDTH_KEY = "qd:threadW";
export const DEFAULT_DETAILS_WIDTH = 320;
export const DEFAULT_THREAD_WIDTH = 440;
export const MIN_PANE_WIDTH = 280;
export const MAX_PANE_WIDTH = 720;

/** Where pane widths are kept: a storage, or null where there is none. */
export type PaneStorage = () => KeyValueStorage | null;

/** The page's local storage. */
export const pageStorage: PaneStorage = pageLocalStorage;

function clampPaneWidth(px: number): number {
  return Math.min(MAX_PANE_WIDTH, Math.max(MIN_PANE_WIDTH, px));
}

/**
 * The width stored under `key`, clamped to the pane range; `fallback` when it
 * is missing, empty, not a finite number, or the storage throws.
 */
export function readPaneWidth(key: string, fallback: number, storage: PaneStorage = pageStorage): number {
  let text: string | null;
  try {
    text = storage()?.getItem(key) ?? null;
  } catch {
    return fallback;
  }
  if (text === null || text.trim() === "") return fallback;
  const px = Number(text);
  return Number.isFinite(px) ? clampPaneWidth(px) : fallback;
}

/**
 * Rounds and clamps `px`, stores it under `key` (storage errors ignored: the
 * width still applies for the session) and returns it.
 */
export function writePaneWidth(key: string, px: number, storage: PaneStorage = pageStorage): number {
  const width = clampPaneWidth(Math.round(px));
  try {
    storage()?.setItem(key, String(width));
  } catch {
    // Not stored; the caller still uses the width.
  }
  return width;
}
