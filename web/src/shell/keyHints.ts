import { pageNavigator } from "../api/index.ts";
import { useShellStore } from "./useShellStore.ts";

/** Whose keyboard the page's shortcut hints speak of: ⌘ on macOS, Control everywhere else. */
export type KeyPlatform = "mac" | "other";

/** The shell's word for macOS in its configuration reply. */
const SHELL_MACOS = "macos";

/** The browser's words for Apple's systems, as `navigator.platform` and its successor give them. */
const APPLE_BROWSER_PLATFORM = /^(mac|iphone|ipad|ipod)/i;

/**
 * The platform the hints follow: inside the shell the one its configuration names, in a browser
 * the one the browser reports.
 */
export function keyPlatform(shellPlatform: string | null, browserPlatform: string): KeyPlatform {
  if (shellPlatform !== null && shellPlatform !== "") return shellPlatform === SHELL_MACOS ? "mac" : "other";
  return APPLE_BROWSER_PLATFORM.test(browserPlatform) ? "mac" : "other";
}

/**
 * The hint for the command key with `key`: "⌘K" on macOS; elsewhere "Ctrl" joined to the key
 * with a plus ("Ctrl+B") or, where the hint stands apart in a placeholder, a space ("Ctrl K").
 */
export function shortcutHint(key: string, platform: KeyPlatform, joiner: "+" | " " = "+"): string {
  return platform === "mac" ? `⌘${key}` : `Ctrl${joiner}${key}`;
}

interface NavigatorPlatform {
  readonly platform?: string;
  readonly userAgentData?: { readonly platform?: string };
}

/** What the browser says it runs on; "" when it does not say. */
export function browserPlatform(nav: NavigatorPlatform | null | undefined = pageNavigator()): string {
  return nav?.userAgentData?.platform || nav?.platform || "";
}

/** The platform the page's hints follow. */
export function useKeyPlatform(): KeyPlatform {
  const shellPlatform = useShellStore((state) => state.platform);
  return keyPlatform(shellPlatform, browserPlatform());
}
