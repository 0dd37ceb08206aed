import { buildSettings } from "../api/index.ts";

/** The maker's public web site when the deployment names none. */
const DEFAULT_MAKER_SITE_URL = "https://vorsanta.com/";

const STORAGE_PAGE_PATH = "/account/storage";

/** The maker's public web site (the spectator's "Get Vorsanta"). */
export function makerSiteUrl(): string {
  return buildSettings.makerSiteUrl ?? DEFAULT_MAKER_SITE_URL;
}

/** The storage page of the maker's account site; the account site defaults to the public one. */
export function storagePageUrl(): string {
  return new URL(STORAGE_PAGE_PATH, buildSettings.accountSiteUrl ?? makerSiteUrl()).href;
}
