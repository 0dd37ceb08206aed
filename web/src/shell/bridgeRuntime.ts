import type { ShellBridge } from "./bridge.ts";
import { SHELL_GLOBAL } from "../api/shellGlobal.ts";

/** What the shell injects: listeners receive {event, id, payload}. */
interface InjectedBridge {
  invoke(command: string, args?: unknown): Promise<unknown>;
  listen(event: string, handler: (message: unknown) => void): Promise<unknown>;
}

function isInjectedBridge(value: unknown): value is InjectedBridge {
  if (typeof value !== "object" || value === null) return false;
  const { invoke, listen } = value as Record<string, unknown>;
  return typeof invoke === "function" && typeof listen === "function";
}

function payloadOf(message: unknown): unknown {
  return typeof message === "object" && message !== null ? (message as { payload?: unknown }).payload : undefined;
}

/** The page's bridge over the injected global, or null when the global is missing or malformed. */
export function bridgeFromGlobal(global: object): ShellBridge | null {
  const injected: unknown = Reflect.get(global, SHELL_GLOBAL);
  if (!isInjectedBridge(injected)) return null;
  return {
    invoke: (command, args) => injected.invoke(command, args ?? {}),
    listen: async (event, handler) => {
      const unlisten = await injected.listen(event, (message) => handler(payloadOf(message)));
      return typeof unlisten === "function" ? () => void (unlisten as () => unknown)() : () => undefined;
    },
  };
}
