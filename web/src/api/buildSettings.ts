/** Settings fixed when the page is built; undefined when unset (blank counts as unset). */
export interface BuildSettings {
  readonly apiBase: string | undefined;
  readonly eventsUrl: string | undefined;
  readonly sessionMode: string | undefined;
  readonly appVersion: string | undefined;
  /** The maker's public web site. */
  readonly makerSiteUrl: string | undefined;
  /** The maker's account site (storage, workspaces). */
  readonly accountSiteUrl: string | undefined;
}

function setting(value: string | undefined): string | undefined {
  return value === undefined || value.trim() === "" ? undefined : value;
}

export const buildSettings: BuildSettings = Object.freeze({
  apiBase: setting(import.meta.env.VITE_API_BASE),
  eventsUrl: setting(import.meta.env.VITE_EVENTS_URL),
  sessionMode: setting(import.meta.env.VITE_SESSION_MODE),
  appVersion: setting(import.meta.env.VITE_APP_VERSION),
  makerSiteUrl: setting(import.meta.env.VITE_MAKER_SITE_URL),
  accountSiteUrl: setting(import.meta.env.VITE_ACCOUNT_SITE_URL),
});
