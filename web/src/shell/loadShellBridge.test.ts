import { describe, expect, it, vi } from "vitest";
import { SHELL_GLOBAL } from "../api/shellGlobal.ts";
import { isInShell, loadShellBridge } from "./loadShellBridge.ts";
import { shellRefusal } from "./testing/fakeBridge.ts";

/** A stand-in for the global the shell injects: listeners get {event, id, payload}. */
function injected() {
  const handlers = new Map<string, (message: unknown) => void>();
  const unlisten = vi.fn();
  const global = {
    [SHELL_GLOBAL]: Object.freeze({
      invoke: vi.fn((command: string, args: unknown) =>
        command === "secret_set" ? shellRefusal("secret: empty") : Promise.resolve({ command, args }),
      ),
      listen: vi.fn((event: string, handler: (message: unknown) => void) => {
        handlers.set(event, handler);
        return Promise.resolve(unlisten);
      }),
    }),
  };
  return { global, handlers, unlisten };
}

describe("isInShell", () => {
  it.each([
    ["the shell's global", { [SHELL_GLOBAL]: {} }, true],
    ["no global", {}, false],
    ["a null global", { [SHELL_GLOBAL]: null }, false],
  ])("with %s is %s", (_name, global, expected) => {
    expect(isInShell(global)).toBe(expected);
  });
});

describe("loadShellBridge", () => {
  it.each([
    ["no global", {}],
    ["a global without functions", { [SHELL_GLOBAL]: { invoke: "x", listen: 1 } }],
  ])("gives null for %s", async (_name, global) => {
    expect(await loadShellBridge(global)).toBeNull();
  });

  it("sends commands with an arguments object, {} when none", async () => {
    const { global } = injected();
    const bridge = await loadShellBridge(global);
    expect(await bridge?.invoke("badge_set", { count: 3 })).toEqual({ command: "badge_set", args: { count: 3 } });
    expect(await bridge?.invoke("shell_ready")).toEqual({ command: "shell_ready", args: {} });
    await expect(bridge?.invoke("secret_set", { value: "" })).rejects.toBe("secret: empty");
  });

  it("hands listeners only the payload and returns the shell's unlisten", async () => {
    const { global, handlers, unlisten } = injected();
    const bridge = await loadShellBridge(global);
    const seen: unknown[] = [];
    const stop = await bridge?.listen("shell://update", (payload) => seen.push(payload));
    handlers.get("shell://update")?.({ event: "shell://update", id: 4, payload: { version: "2.0.0" } });
    handlers.get("shell://update")?.(null);
    expect(seen).toEqual([{ version: "2.0.0" }, undefined]);
    stop?.();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });
});
