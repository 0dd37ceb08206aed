import { useEffect, useState } from "react";
import {
  applyTheme,
  resolveTheme,
  storedTheme,
  THEME_EVENT,
  themeChoice,
  themeKey,
  type ThemePreference,
} from "../styles/theme.ts";

/** Stores the preference (a storage failure is ignored), applies it and tells every picker. */
export function setTheme(preference: ThemePreference): void {
  try {
    window.localStorage.setItem(themeKey, preference);
  } catch {
    // Without storage the choice still holds for this page.
  }
  applyTheme(resolveTheme(preference));
  window.dispatchEvent(new CustomEvent(THEME_EVENT, { detail: preference }));
}

/** The current preference, following changes made by any picker on the page. */
export function useTheme(): [ThemePreference, (preference: ThemePreference) => void] {
  const [preference, setPreference] = useState<ThemePreference>(() => storedTheme());
  useEffect(() => {
    const onChange = (event: Event) => setPreference(themeChoice((event as CustomEvent<unknown>).detail));
    window.addEventListener(THEME_EVENT, onChange);
    return () => window.removeEventListener(THEME_EVENT, onChange);
  }, []);
  return [preference, setTheme];
}
