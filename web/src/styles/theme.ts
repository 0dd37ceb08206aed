/** The theme a person chose; "system" follows the browser's colour scheme. */
export type ThemePreference = "light" | "dark" | "system";

/** The theme the page shows, written as the root element's `data-theme`. */
export type AppliedTheme = "light" | "dark";

export const themeKey = "qd:theme";

const DARK_QUERY = "(prefers-color-scheme: dark)";

/** What the theme reads and writes; the page's own storage, media queries and root by default. */
export interface ThemeEnv {
  readonly storage: () => Pick<Storage, "getItem"> | null;
  readonly matchMedia: (query: string) => MediaQueryList;
  readonly root: () => HTMLElement;
}

const pageEnv: ThemeEnv = {
  storage: () => window.localStorage,
  matchMedia: (query) => window.matchMedia(query),
  root: () => document.documentElement,
};

/** The stored preference; a missing, unknown or unreadable value counts as "system". */
export function storedTheme(env: ThemeEnv = pageEnv): ThemePreference {
  try {
    const value = env.storage()?.getItem(themeKey);
    return value === "light" || value === "dark" ? value : "system";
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

export function resolveTheme(preference: ThemePreference, env: ThemeEnv = pageEnv): AppliedTheme {
  return preference === "system" ? systemTheme(env) : preference;
}

export function applyTheme(theme: AppliedTheme, env: ThemeEnv = pageEnv): void {
  env.root().setAttribute("data-theme", theme);
}

/**
 * Applies the stored theme and, while the stored preference is "system", follows the browser's
 * colour-scheme changes. Returns the function that stops following them.
 */
export function initTheme(env: ThemeEnv = pageEnv): () => void {
  applyTheme(resolveTheme(storedTheme(env), env), env);
  let query: MediaQueryList;
  try {
    query = env.matchMedia(DARK_QUERY);
  } catch {
    return () => {};
  }
  const onChange = (event: MediaQueryListEvent) => {
    if (storedTheme(env) === "system") applyTheme(event.matches ? "dark" : "light", env);
  };
  query.addEventListener("change", onChange);
  return () => query.removeEventListener("change", onChange);
}
