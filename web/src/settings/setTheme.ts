import { useEffect, useState } from "react";
import {
  applyTheme,
  currentTheme,
  resolveTheme,
  THEME_EVENT,
  themeChoice,
  themeKey,
  themePickStore,
  type ThemePreference,
} from "../styles/theme.ts";

/** Stores the preference (a storage failure is ignored), keeps it for the page, applies it and tells every picker. */
export function setTheme(preference: ThemePreference): void {
  try {
    window.localStorage.setItem(themeKey, preference);
  } catch {
    // Without storage the choice still holds for this page.
  }
  themePickStore.setState({ picked: preference });
  applyTheme(resolveTheme(preference));
  window.dispatchEvent(new CustomEvent(THEME_EVENT, { detail: preference }));
}

/** The page's current preference, following changes made by any picker on the page. */
export function useTheme(): [ThemePreference, (preference: ThemePreference) => void] {
  const [preference, setPreference] = useState<ThemePreference>(() => currentTheme());
  useEffect(() => {
    const onChange = (event: Event) => setPreference(themeChoice((event as CustomEvent<unknown>).detail));
    window.addEventListener(THEME_EVENT, onChange);
    return () => window.removeEventListener(THEME_EVENT, onChange);
  }, []);
  return [preference, setTheme];
}
