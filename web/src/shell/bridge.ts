/** The commands the page may send to the desktop shell. */
export type ShellCommand =
  | "shell_config"
  | "shell_ready"
  | "secret_get"
  | "secret_set"
  | "secret_delete"
  | "badge_set"
  | "notify_show"
  | "open_external"
  | "crash_take"
  | "update_apply";

/** The events the shell sends to the page. */
export type ShellEventName = "shell://link" | "shell://secret-down" | "shell://update" | "shell://update-error";

/** The page's side of the command bridge. */
export interface ShellBridge {
  /** The shell's reply; rejects with the shell's error (usually a plain text). */
  invoke(command: ShellCommand, args?: Record<string, unknown>): Promise<unknown>;
  /** Resolves once subscribed, with the function that ends the subscription; the handler gets the payload only. */
  listen(event: ShellEventName, handler: (payload: unknown) => void): Promise<() => void>;
}

export type InvokeResult = { ok: true; value: unknown } | { ok: false; error: string };

/** An error's message (an `Error` or an object with a text `message`), or a text error as it is; else null. */
export function errorMessage(error: unknown): string | null {
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null) {
    const { message } = error as { message?: unknown };
    if (typeof message === "string") return message;
  }
  return null;
}

/** An error's message, or the error converted to text. */
export function bridgeErrorText(error: unknown): string {
  return errorMessage(error) ?? String(error);
}

export function invokeShell(bridge: ShellBridge, command: ShellCommand, args?: Record<string, unknown>): Promise<unknown> {
  return args === undefined ? bridge.invoke(command) : bridge.invoke(command, args);
}

/** Sends a command and settles with its reply or its error text; never rejects. */
export async function tryInvoke(bridge: ShellBridge, command: ShellCommand, args?: Record<string, unknown>): Promise<InvokeResult> {
  try {
    return { ok: true, value: await invokeShell(bridge, command, args) };
  } catch (error) {
    return { ok: false, error: bridgeErrorText(error) };
  }
}
