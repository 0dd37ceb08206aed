import { StrictMode, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { setServerOrigin, setTokenStore } from "../api/index.ts";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import {
  bootShell,
  installLinkCapture,
  isInShell,
  loadShellBridge,
  pushShellLink,
  setShellBridge,
  shellStore,
  updateEventError,
  type BootShellOptions,
  type ShellBridge,
} from "../shell/index.ts";
import { startUiPruneTimers } from "../state/index.ts";
import { initTheme } from "../styles/theme.ts";
import {
  crashReporter,
  pageStorage,
  recordInstallState,
  reportCrash,
  setCrashAppVersion,
  setUsageAppVersion,
  usageStats,
} from "../telemetry/index.ts";
import { AppRoot } from "./AppRoot.tsx";
import { ErrorScreen } from "./ErrorScreen.tsx";

/** The start-up steps that run when the page's script loads, before `main`. */
export function startPage(): void {
  recordInstallState(pageStorage());
  initTheme();
  crashReporter();
  usageStats();
  // The client state's typing, run and failure prunes run from page load on.
  startUiPruneTimers();
}

/** What the handshake hands to the rest of the page. */
export function pageBootOptions(bridge: ShellBridge | null): BootShellOptions {
  return {
    bridge,
    setServerOrigin,
    onConfig: ({ version, platform }) => {
      setCrashAppVersion(version);
      setUsageAppVersion(version);
      shellStore.getState().setPlatform(platform);
    },
    setTokenStore,
    onLink: pushShellLink,
    onSecretDown: () => shellStore.getState().setSecretDown(true),
    onUpdate: (version) => shellStore.getState().setUpdate(version),
    onUpdateError: (event) => {
      const { name, message } = updateEventError(event);
      reportCrash("error", name, message, "");
    },
    onNativeCrash: ({ name, message, stack }) => reportCrash("error", name, message, stack),
  };
}

export interface MainEnv {
  /** Where the shell's bridge global lives. */
  readonly global: object;
  readonly container: () => HTMLElement | null;
  readonly locale: () => Locale;
  /** What the page renders after a good start. */
  readonly app: () => ReactNode;
  readonly bootOptions: (bridge: ShellBridge | null) => BootShellOptions;
}

const pageEnv: MainEnv = {
  global: globalThis,
  container: () => document.getElementById("root"),
  locale: currentLocale,
  app: () => <AppRoot />,
  bootOptions: pageBootOptions,
};

/** The page entry: the shell bridge and handshake, then the application or the boot error. */
export async function main(env: MainEnv = pageEnv): Promise<void> {
  const bridge = isInShell(env.global) ? await loadShellBridge(env.global) : null;
  if (bridge !== null) {
    setShellBridge(bridge);
    installLinkCapture(bridge);
  }
  const boot = await bootShell(env.bootOptions(bridge));

  const container = env.container();
  if (container === null) throw new Error("index.html has no #root element to render the page into");
  const root = createRoot(container);
  if (boot.shell && !boot.ok) {
    root.render(<div className="page-centre">{translate(env.locale(), "shell.bootError", { error: boot.error })}</div>);
    return;
  }
  root.render(
    <StrictMode>
      <ErrorScreen>{env.app()}</ErrorScreen>
    </StrictMode>,
  );
}
