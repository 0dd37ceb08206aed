import { en } from "./en.ts";
import { ko } from "./ko.ts";

export type Locale = "ko" | "en";

export const translations: Readonly<Record<Locale, Readonly<Record<string, string>>>> = { ko, en };

/** "ko" for any tag that begins with "ko" (case-insensitive); English otherwise. */
export function localeOf(tag?: string | null): Locale {
  return typeof tag === "string" && tag.toLowerCase().startsWith("ko") ? "ko" : "en";
}

/** The locale of the browser's preferred language. */
export function currentLocale(): Locale {
  return localeOf(typeof navigator === "undefined" ? null : navigator.language);
}

const PLACEHOLDER = /\{([A-Za-z]+)\}/g;

/**
 * The key's text in the locale with each {name} filled from `values`. A
 * placeholder without a value stays as written; an unknown key yields itself.
 */
export function translate(locale: Locale, key: string, values?: Record<string, string | number>): string {
  const table = translations[locale];
  const text = Object.hasOwn(table, key) ? table[key] : undefined;
  if (text === undefined) return key;
  if (values === undefined) return text;
  // A replacer function keeps "$" sequences in values and texts literal.
  return text.replace(PLACEHOLDER, (whole, name: string) => (Object.hasOwn(values, name) ? String(values[name]) : whole));
}
