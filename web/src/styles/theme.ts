import { createStore, type StoreApi } from "zustand/vanilla";

/** The theme a person chose; "system" follows the browser's colour scheme. */
export type ThemePreference = "light" | "dark" | "system";

/** The theme the page shows, written as the root element's `data-theme`. */
export type AppliedTheme = "light" | "dark";

export const themeKey = "qd:theme";

/** The window event a picker sends with the chosen preference as its detail. */
export const THEME_EVENT = "qd:theme";

const DARK_QUERY = "(prefers-color-scheme: dark)";

/** The preference picked on this page, null before any pick: without storage it is kept nowhere else. */
export interface ThemePick {
  readonly picked: ThemePreference | null;
}

export function createThemePickStore(): StoreApi<ThemePick> {
  return createStore<ThemePick>()(() => ({ picked: null }));
}

export const themePickStore = createThemePickStore();

/** What the theme reads and writes; the page's own storage, media queries, root and pick by default. */
export interface ThemeEnv {
  readonly storage: () => Pick<Storage, "getItem"> | null;
  readonly matchMedia: (query: string) => MediaQueryList;
  readonly root: () => HTMLElement;
  readonly picks: StoreApi<ThemePick>;
}

const pageEnv: ThemeEnv = {
  storage: () => window.localStorage,
  matchMedia: (query) => window.matchMedia(query),
  root: () => document.documentElement,
  picks: themePickStore,
};

/** The preference a stored or picked value stands for; anything else is "system". */
export function themeChoice(value: unknown): ThemePreference {
  return value === "light" || value === "dark" ? value : "system";
}

/** The stored preference; a missing, unknown or unreadable value counts as "system". */
export function storedTheme(env: ThemeEnv = pageEnv): ThemePreference {
  try {
    return themeChoice(env.storage()?.getItem(themeKey));
  } catch {
    return "system";
  }
}

/** "dark" when the browser prefers a dark colour scheme; "light" otherwise or when it cannot say. */
export function systemTheme(env: ThemeEnv = pageEnv): AppliedTheme {
  try {
    return env.matchMedia(DARK_QUERY).matches ? "dark" : "light";
  } catch {
    return "light";
  }
}

/** The page's preference: the one picked on this page, else the stored one. */
export function currentTheme(env: ThemeEnv = pageEnv): ThemePreference {
  return env.picks.getState().picked ?? storedTheme(env);
}

export function resolveTheme(preference: ThemePreference, env: ThemeEnv = pageEnv): AppliedTheme {
  return preference === "system" ? systemTheme(env) : preference;
}

export function applyTheme(theme: AppliedTheme, env: ThemeEnv = pageEnv): void {
  env.root().setAttribute("data-theme", theme);
}

/**
 * Applies the stored theme and, while the page's preference is "system", follows the browser's
 * colour-scheme changes. Returns the function that stops following.
 */
export function initTheme(env: ThemeEnv = pageEnv): () => void {
  applyTheme(resolveTheme(currentTheme(env), env), env);
  let query: MediaQueryList;
  try {
    query = env.matchMedia(DARK_QUERY);
  } catch {
    return () => {};
  }
  const onChange = (event: MediaQueryListEvent) => {
    if (currentTheme(env) === "system") applyTheme(event.matches ? "dark" : "light", env);
  };
  query.addEventListener("change", onChange);
  return () => query.removeEventListener("change", onChange);
}
