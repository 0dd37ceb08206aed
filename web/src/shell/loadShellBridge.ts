import type { ShellBridge } from "./bridge.ts";
import { SHELL_GLOBAL } from "../api/shellGlobal.ts";

/** True when the desktop shell's bridge global is present on the page. */
export function isInShell(global: object = globalThis): boolean {
  return Reflect.get(global, SHELL_GLOBAL) != null;
}

/**
 * The page's bridge, loaded on demand so an ordinary browser page never pulls
 * the runtime in; null when the shell's global is missing or malformed.
 */
export async function loadShellBridge(global: object = globalThis): Promise<ShellBridge | null> {
  const { bridgeFromGlobal } = await import("./bridgeRuntime.ts");
  return bridgeFromGlobal(global);
}
