/** The theme a person chose; "system" follows the browser's colour scheme. */
export type ThemePreference = "light" | "dark" | "system";

/** The theme the page shows, written as the root element's `data-theme`. */
export type AppliedTheme = "light" | "dark";

export const themeKey = "qd:theme";

/** The window event a picker sends with the chosen preference as its detail. */
export const THEME_EVENT = "qd:theme";

const DARK_QUERY = "(prefers-color-scheme: dark)";

/** What the theme reads and writes; the page's own storage, media queries, root and window by default. */
export interface ThemeEnv {
  readonly storage: () => Pick<Storage, "getItem"> | null;
  readonly matchMedia: (query: string) => MediaQueryList;
  readonly root: () => HTMLElement;
  /** Where the pickers' theme events arrive. */
  readonly events: () => Pick<EventTarget, "addEventListener" | "removeEventListener">;
}

const pageEnv: ThemeEnv = {
  storage: () => window.localStorage,
  matchMedia: (query) => window.matchMedia(query),
  root: () => document.documentElement,
  events: () => window,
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

export function resolveTheme(preference: ThemePreference, env: ThemeEnv = pageEnv): AppliedTheme {
  return preference === "system" ? systemTheme(env) : preference;
}

export function applyTheme(theme: AppliedTheme, env: ThemeEnv = pageEnv): void {
  env.root().setAttribute("data-theme", theme);
}

/**
 * Applies the stored theme and, while the preference is "system", follows the browser's
 * colour-scheme changes. The preference is the one picked on this page, else the stored one:
 * without storage a pick is kept nowhere else, and it holds for the page. Returns the function
 * that stops following.
 */
export function initTheme(env: ThemeEnv = pageEnv): () => void {
  applyTheme(resolveTheme(storedTheme(env), env), env);
  let query: MediaQueryList;
  try {
    query = env.matchMedia(DARK_QUERY);
  } catch {
    return () => {};
  }
  let picked: ThemePreference | null = null;
  const onPick = (event: Event) => {
    picked = themeChoice((event as CustomEvent<unknown>).detail);
  };
  const onChange = (event: MediaQueryListEvent) => {
    if ((picked ?? storedTheme(env)) === "system") applyTheme(event.matches ? "dark" : "light", env);
  };
  const events = env.events();
  events.addEventListener(THEME_EVENT, onPick);
  query.addEventListener("change", onChange);
  return () => {
    events.removeEventListener(THEME_EVENT, onPick);
    query.removeEventListener("change", onChange);
  };
}
