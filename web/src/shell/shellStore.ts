import { createStore, type StoreApi } from "zustand/vanilla";

/** The transient notices; each has the text "shell.notice." followed by its kind. */
export type ShellNotice = "other_workspace" | "not_found" | "update_failed";

interface ShellFields {
  /** The keychain failed: the session is kept only for this run. */
  secretDown: boolean;
  /** The offered update's version, or null. */
  update: string | null;
  notice: ShellNotice | null;
  /** An offered update is being installed. */
  installing: boolean;
  /** The platform the shell's configuration names; null outside the shell. */
  platform: string | null;
}

interface ShellActions {
  setSecretDown(down: boolean): void;
  setUpdate(version: string | null): void;
  setNotice(notice: ShellNotice | null): void;
  setInstalling(installing: boolean): void;
  setPlatform(platform: string): void;
}

export type ShellState = ShellFields & ShellActions;

export function createShellStore(): StoreApi<ShellState> {
  return createStore<ShellState>()((set) => ({
    secretDown: false,
    update: null,
    notice: null,
    installing: false,
    platform: null,
    setSecretDown: (secretDown) => set({ secretDown }),
    setUpdate: (update) => set({ update }),
    setNotice: (notice) => set({ notice }),
    setInstalling: (installing) => set({ installing }),
    setPlatform: (platform) => set({ platform }),
  }));
}

/** The page's one shell store. */
export const shellStore: StoreApi<ShellState> = createShellStore();
