import { useStore } from "zustand";
import type { StoreApi } from "zustand/vanilla";
import { shellStore, type ShellState } from "./shellStore.ts";

export function useShellStore<T>(selector: (state: ShellState) => T, store: StoreApi<ShellState> = shellStore): T {
  return useStore(store, selector);
}
