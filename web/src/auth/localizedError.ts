import { translate, translations, type Locale } from "../i18n/index.ts";

/** The sentence for a server error code on the account-service screens; "error.generic" when there is none. */
export function localizedError(code: string, locale: Locale): string {
  const key = `error.${code}`;
  if (code === "" || !Object.hasOwn(translations[locale], key)) return translate(locale, "error.generic");
  return translate(locale, key);
}
