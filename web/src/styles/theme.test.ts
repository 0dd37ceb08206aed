// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { createThemePickStore, initTheme, themeKey, type ThemeEnv } from "./theme.ts";

/** A colour-scheme query the test can flip, and a root element to read `data-theme` from. */
function themeEnv(stored: string | null, systemDark: boolean, storage: "ok" | "throws" = "ok") {
  const listeners = new Set<(event: MediaQueryListEvent) => void>();
  let dark = systemDark;
  let value = stored;
  const root = document.createElement("html");
  const query = {
    get matches() {
      return dark;
    },
    addEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => listeners.add(listener),
    removeEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => listeners.delete(listener),
  } as unknown as MediaQueryList;
  const picks = createThemePickStore();
  const env: ThemeEnv = {
    picks,
    storage: () => {
      if (storage === "throws") throw new DOMException("denied", "SecurityError");
      return { getItem: (key: string) => (key === themeKey ? value : null) };
    },
    matchMedia: () => query,
    root: () => root,
  };
  return {
    env,
    theme: () => root.getAttribute("data-theme"),
    store: (next: string) => (value = next),
    flipSystem: (toDark: boolean) => {
      dark = toDark;
      for (const listener of [...listeners]) listener({ matches: toDark } as MediaQueryListEvent);
    },
    listeners,
    /** What a picker does: keep the choice for the page and apply it (storage is the picker's own concern). */
    pick: (preference: "light" | "dark" | "system", applied: "light" | "dark") => {
      picks.setState({ picked: preference });
      root.setAttribute("data-theme", applied);
    },
  };
}

describe("initTheme", () => {
  it.each([
    ["stored dark on a light system", "dark", false, "dark"],
    ["stored light on a dark system", "light", true, "light"],
    ["system choice on a dark system", "system", true, "dark"],
    ["nothing stored on a dark system", null, true, "dark"],
    ["an unknown value on a light system", "sepia", false, "light"],
  ] as const)("applies %s", (_name, stored, systemDark, expected) => {
    const page = themeEnv(stored, systemDark);
    initTheme(page.env);
    expect(page.theme()).toBe(expected);
  });

  it("follows the system while the choice is system, and only then", () => {
    const page = themeEnv(null, false);
    initTheme(page.env);
    page.flipSystem(true);
    expect(page.theme()).toBe("dark");

    page.store("light");
    page.flipSystem(false);
    page.flipSystem(true);
    expect(page.theme()).toBe("dark");
  });

  it("keeps a stored light theme when the system turns dark", () => {
    const page = themeEnv("light", false);
    initTheme(page.env);
    page.flipSystem(true);
    expect(page.theme()).toBe("light");
  });

  it.each([
    ["dark", "dark"],
    ["light", "light"],
  ] as const)("a %s theme picked where storage is unavailable holds when the system changes", (picked, applied) => {
    const page = themeEnv(null, false, "throws");
    initTheme(page.env);
    page.pick(picked, applied);
    page.flipSystem(applied === "light");
    expect(page.theme()).toBe(applied);
  });

  it("a page that picks system again follows the system", () => {
    const page = themeEnv(null, false, "throws");
    initTheme(page.env);
    page.pick("dark", "dark");
    page.pick("system", "light");
    page.flipSystem(true);
    expect(page.theme()).toBe("dark");
  });

  it("treats unreadable storage as the system choice", () => {
    const page = themeEnv("light", true, "throws");
    initTheme(page.env);
    expect(page.theme()).toBe("dark");
  });

  it("falls back to light when the colour-scheme query fails, and stops following on request", () => {
    const failing = themeEnv(null, true);
    initTheme({
      ...failing.env,
      matchMedia: () => {
        throw new Error("no media queries");
      },
    });
    expect(failing.theme()).toBe("light");

    const page = themeEnv(null, false);
    const stop = initTheme(page.env);
    stop();
    expect(page.listeners.size).toBe(0);
  });
});
