import { sessionMode, setServerOrigin, setTokenStore } from "../api/index.ts";
import {
  bootShell,
  installLinkCapture,
  isInShell,
  loadShellBridge,
  pushShellLink,
  setShellBridge,
  shellStore,
  updateEventError,
  type BootResult,
  type BootShellOptions,
  type ShellBridge,
} from "../shell/index.ts";
import { sessionQueries, startUiPruneTimers } from "../state/index.ts";
import { applyInstalledFonts, declaredFontFamilies } from "../styles/fontStacks.ts";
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
import { queryClient } from "./queryClient.ts";

// The page's start up to its first request needs none of the component runtime: this module and
// what it imports load first, and the rendering, with every screen, loads while the request runs.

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
    onConfig: ({ version, platform, installedFonts }) => {
      setCrashAppVersion(version);
      setUsageAppVersion(version);
      shellStore.getState().setPlatform(platform);
      // The first render waits for the handshake, so no text is drawn before the stacks are set.
      if (installedFonts) {
        applyInstalledFonts(document.documentElement, installedFonts, declaredFontFamilies(document.fonts));
      }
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
    sessionMode: sessionMode(),
  };
}

/** Renders the page after the handshake: the boot error, or the application. */
export type RenderPage = (boot: BootResult) => void;

export interface MainEnv {
  /** Where the shell's bridge global lives. */
  readonly global: object;
  readonly bootOptions: (bridge: ShellBridge | null) => BootShellOptions;
  /** Asks for the signed-in user, so the routes find the answer on their way. */
  readonly prefetchSession: () => void;
  /** Loads the rendering, with the component runtime and the screens. */
  readonly loadRenderer: () => Promise<RenderPage>;
}

const pageEnv: MainEnv = {
  global: globalThis,
  bootOptions: pageBootOptions,
  prefetchSession: () => void queryClient.query(sessionQueries.me()).catch(() => undefined),
  loadRenderer: async () => (await import("./renderPage.tsx")).renderPage,
};

/**
 * The page entry: the shell bridge and handshake, then the application or the boot error. The
 * signed-in user is asked for as soon as the handshake has the session, while the rest of the
 * handshake runs and the rendering loads.
 */
export async function main(env: MainEnv = pageEnv): Promise<void> {
  const bridge = isInShell(env.global) ? await loadShellBridge(env.global) : null;
  if (bridge !== null) {
    setShellBridge(bridge);
    installLinkCapture(bridge);
  }
  const options = env.bootOptions(bridge);
  const boot = await bootShell({
    ...options,
    setTokenStore: (store) => {
      options.setTokenStore(store);
      env.prefetchSession();
    },
  });
  if (!boot.shell) env.prefetchSession();
  const render = await env.loadRenderer();
  render(boot);
}
