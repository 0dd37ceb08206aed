/// <reference types="vite/client" />

// Build-time settings; each is optional and falls back to a built-in rule when unset.
interface ImportMetaEnv {
  readonly VITE_API_BASE?: string;
  readonly VITE_EVENTS_URL?: string;
  readonly VITE_SESSION_MODE?: string;
  readonly VITE_APP_VERSION?: string;
  readonly VITE_MAKER_SITE_URL?: string;
  readonly VITE_ACCOUNT_SITE_URL?: string;
}
