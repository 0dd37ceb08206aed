import { useStore } from "zustand";
import { uiStore, type UiState } from "./uiStore.ts";

/** Reads a slice of `uiStore`; the view re-renders when the slice changes. */
export function useUiStore<T>(selector: (state: UiState) => T): T {
  return useStore(uiStore, selector);
}
