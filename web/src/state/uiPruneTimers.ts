import type { StoreApi } from "zustand/vanilla";
import { FAILURE_PRUNE_INTERVAL_MS, RUN_PRUNE_INTERVAL_MS } from "./agentRuns.ts";
import { pageTimers, type IntervalTimers } from "./intervalTimers.ts";
import { TYPING_PRUNE_INTERVAL_MS } from "./typingState.ts";
import { uiStore, type UiState } from "./uiStore.ts";

/**
 * Starts the three page-wide prunes of the client state: typing every 2 s,
 * agent runs every 15 s, run failures every 2 s. The page entry starts them
 * once at load. Returns the function that stops them.
 */
export function startUiPruneTimers(store: StoreApi<UiState> = uiStore, timers: IntervalTimers = pageTimers): () => void {
  const handles = [
    timers.setInterval(() => store.getState().pruneTyping(), TYPING_PRUNE_INTERVAL_MS),
    timers.setInterval(() => store.getState().pruneStaleRuns(), RUN_PRUNE_INTERVAL_MS),
    timers.setInterval(() => store.getState().pruneRunFailures(), FAILURE_PRUNE_INTERVAL_MS),
  ];
  return () => handles.forEach((handle) => timers.clearInterval(handle));
}
