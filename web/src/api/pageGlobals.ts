/**
 * The browser's storage and navigator as the page may lack them: a page under Node (the rules'
 * tests) has neither, and a page whose storage is switched off throws when it is touched.
 */
interface PageGlobals {
  readonly localStorage?: Storage;
  readonly navigator?: Navigator;
}

const page: PageGlobals = globalThis;

/** The page's local storage, or null where it does not exist or may not be touched. */
export function pageLocalStorage(): Storage | null {
  try {
    return page.localStorage ?? null;
  } catch {
    return null;
  }
}

/** The page's navigator, or null outside a browser. */
export function pageNavigator(): Navigator | null {
  return page.navigator ?? null;
}
