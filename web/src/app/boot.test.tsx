import { act } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SHELL_GLOBAL, tokenStore } from "../api/index.ts";
import { shellBridge, shellStore } from "../shell/index.ts";
import { shellRefusal } from "../shell/testing/fakeBridge.ts";
import { main, pageBootOptions, type MainEnv } from "./boot.ts";
import { renderPage } from "./renderPage.tsx";

afterEach(() => {
  document.body.innerHTML = "";
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
});

/** The global the desktop shell injects, answering from a table of commands. */
function shellGlobal(replies: Record<string, () => unknown>) {
  const log: string[] = [];
  const listeners = new Map<string, (message: unknown) => void>();
  const injected = {
    invoke: (command: string) => {
      log.push(command);
      const reply = replies[command];
      return Promise.resolve(reply ? reply() : null);
    },
    listen: (event: string, handler: (message: unknown) => void) => {
      log.push(`listen ${event}`);
      listeners.set(event, handler);
      return Promise.resolve(() => listeners.delete(event));
    },
  };
  return {
    global: { [SHELL_GLOBAL]: injected },
    log,
    emit: (event: string, payload: unknown) => listeners.get(event)?.({ event, id: 1, payload }),
  };
}

/** The page's start with its steps noted in `log`: the early ask for the user and the rendering's load. */
function pageEnv(global: object, app: () => ReactNode, log: string[] = []): MainEnv & { root: HTMLElement } {
  const root = document.createElement("div");
  root.id = "root";
  document.body.append(root);
  return {
    global,
    bootOptions: pageBootOptions,
    prefetchSession: () => log.push("ask for the user"),
    loadRenderer: () => {
      log.push("load the rendering");
      return Promise.resolve((boot) => renderPage(boot, { container: () => root, locale: () => "en", app }));
    },
    root,
  };
}

const CONFIG = { serverOrigin: "https://chat.example.test", apiBase: "", wsBase: "", version: "1.4.2", platform: "linux" };

describe("main", () => {
  it("renders only the boot error when the shell handshake fails", async () => {
    const shell = shellGlobal({
      shell_config: () => shellRefusal("config: Insecure"),
    });
    const app = vi.fn(() => <p>app</p>);
    const env = pageEnv(shell.global, app, shell.log);

    await act(() => main(env));

    expect(env.root.textContent).toBe("The server address is not valid: config: Insecure");
    expect(app).not.toHaveBeenCalled();
    expect(shell.log).toEqual(["shell_config", "load the rendering"]);
    expect(shellBridge()).not.toBeNull();
  });

  it("keeps the bridge, asks for the user as soon as the stored session is read, and renders the application after a good handshake", async () => {
    const shell = shellGlobal({ shell_config: () => CONFIG, secret_get: () => "stored-token", crash_take: () => [] });
    // As in the shell's window, where the page's session mode finds the bridge on the global object.
    vi.stubGlobal(SHELL_GLOBAL, shell.global[SHELL_GLOBAL]);
    const env = pageEnv(shell.global, () => <p>app</p>, shell.log);

    await act(() => main(env));

    expect(env.root.textContent).toBe("app");
    expect(tokenStore.get()).toBe("stored-token");
    expect(shell.log).toEqual([
      "shell_config",
      "secret_get",
      "ask for the user",
      "listen shell://link",
      "listen shell://secret-down",
      "listen shell://update",
      "listen shell://update-error",
      "shell_ready",
      "crash_take",
      "load the rendering",
    ]);

    act(() => shell.emit("shell://update", { version: "2.0.0" }));
    act(() => shell.emit("shell://secret-down", {}));
    expect(shellStore.getState().update).toBe("2.0.0");
    expect(shellStore.getState().secretDown).toBe(true);
    expect(shellStore.getState().platform).toBe("linux");
  });

  it("sets the font stacks to the families the shell found installed before the first render, and leaves them in a browser", async () => {
    const theme = document.createElement("style");
    theme.textContent = `:root { --font-sans: "Inter", "Inter Variable", system-ui, Arial, sans-serif; --font-mono: "JetBrains Mono", monospace; }`;
    document.head.append(theme);
    // The page's own faces, as the engine lists them.
    Object.defineProperty(document, "fonts", { value: [{ family: '"Inter Variable"' }], configurable: true });
    const root = document.documentElement;
    try {
      const inBrowser = pageEnv({}, () => <p>app</p>);
      await act(() => main(inBrowser));
      expect(root.style.getPropertyValue("--font-sans")).toBe("");

      const shell = shellGlobal({ shell_config: () => ({ ...CONFIG, installedFonts: ["Arial"] }), crash_take: () => [] });
      let atFirstRender = "";
      const inShell = pageEnv(shell.global, () => {
        atFirstRender ||= root.style.getPropertyValue("--font-sans");
        return <p>app</p>;
      });
      await act(() => main(inShell));
      expect(atFirstRender).toBe('"Inter Variable", system-ui, "Arial", sans-serif');
      expect(root.style.getPropertyValue("--font-mono")).toBe("monospace");
    } finally {
      Reflect.deleteProperty(document, "fonts");
      theme.remove();
      root.removeAttribute("style");
    }
  });

  it.each([
    ["cookie", true, "cookie"],
    ["", true, "token"],
    ["", false, "cookie"],
  ] as const)(
    "hands the handshake the session mode of the build (%j) and the page (in the shell: %s): %s",
    async (setting, inShell, mode) => {
      vi.stubEnv("VITE_SESSION_MODE", setting);
      if (inShell) vi.stubGlobal(SHELL_GLOBAL, shellGlobal({}).global[SHELL_GLOBAL]);
      vi.resetModules();
      const { pageBootOptions: freshOptions } = await import("./boot.ts");
      expect(freshOptions(null).sessionMode).toBe(mode);
    },
  );

  it("asks for the user and renders the application without a handshake outside the shell", async () => {
    const log: string[] = [];
    const env = pageEnv({}, () => <p>app</p>, log);
    await act(() => main(env));
    expect(env.root.textContent).toBe("app");
    expect(log).toEqual(["ask for the user", "load the rendering"]);
  });
});
