import type { StoreApi } from "zustand/vanilla";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { reportCrash } from "../telemetry/index.ts";
import type { ShellBridge } from "./bridge.ts";
import { shellBridge } from "./bridgeHolder.ts";
import { shellStore, type ShellState } from "./shellStore.ts";
import { useShellStore } from "./useShellStore.ts";
import { updateInstallError, type UpdateCrash } from "./updateErrors.ts";

export interface UpdateStatusBarProps {
  version: string;
  installing: boolean;
  onApply: () => void;
  onDismiss: () => void;
  locale?: Locale;
}

/** The status bar offering an update, or showing that it installs. */
export function UpdateStatusBar({ version, installing, onApply, onDismiss, locale = currentLocale() }: UpdateStatusBarProps) {
  if (installing) {
    return (
      <div className="shell-statusbar" role="status">
        <span className="statusbar-pulse" aria-hidden="true" />
        <span>{translate(locale, "shell.update.installing")}</span>
      </div>
    );
  }
  return (
    <div className="shell-statusbar" role="status">
      <span>{translate(locale, "shell.update", { version })}</span>
      {/* eslint-disable-next-line no-restricted-syntax -- the shell layer sits below the kit, so its one button wears the compact look by its classes */}
      <button type="button" className="btn sm" onClick={onApply}>
        {translate(locale, "shell.update.apply")}
      </button>
      <button type="button" aria-label={translate(locale, "shell.dismiss")} onClick={onDismiss}>
        ×
      </button>
    </div>
  );
}

function reportUpdateCrash({ name, message }: UpdateCrash): void {
  reportCrash("error", name, message, "");
}

export interface UpdateBarProps {
  /** The bridge to install through; by default the kept one. */
  bridge?: ShellBridge | null;
  report?: (crash: UpdateCrash) => void;
  store?: StoreApi<ShellState>;
  locale?: Locale;
}

/** The offered update; "Restart" installs it and the shell restarts the application. */
export function UpdateBar({ bridge, report = reportUpdateCrash, store = shellStore, locale }: UpdateBarProps) {
  const update = useShellStore((state) => state.update, store);
  const installing = useShellStore((state) => state.installing, store);
  if (update === null) return null;

  async function restart(): Promise<void> {
    const target = bridge === undefined ? shellBridge() : bridge;
    const state = store.getState();
    if (!target || state.installing) return;
    state.setInstalling(true);
    try {
      // On success the application restarts and this page goes away.
      await target.invoke("update_apply");
    } catch (error) {
      try {
        report(updateInstallError(error));
      } catch {
        // The notice below still tells the user.
      }
      const after = store.getState();
      after.setInstalling(false);
      after.setUpdate(null);
      after.setNotice("update_failed");
    }
  }

  return (
    <UpdateStatusBar
      version={update}
      installing={installing}
      onApply={() => void restart()}
      onDismiss={() => store.getState().setUpdate(null)}
      {...(locale === undefined ? {} : { locale })}
    />
  );
}
