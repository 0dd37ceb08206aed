import { buildSettings, type BuildSettings } from "./buildSettings.ts";
import { serverOrigin } from "./origin.ts";

/** The parts of the page's own location that addresses depend on. */
export interface PageLocation {
  readonly protocol: string;
  readonly host: string;
}

export interface AddressEnv {
  readonly page: PageLocation;
  readonly settings: Pick<BuildSettings, "apiBase" | "eventsUrl">;
}

function pageEnv(): AddressEnv {
  return { page: globalThis.location, settings: buildSettings };
}

/** The REST base: "{origin}/api", else the build setting, else "/api". */
export function apiBase(env: AddressEnv = pageEnv()): string {
  const origin = serverOrigin();
  if (origin !== null) return `${origin}/api`;
  return env.settings.apiBase ?? "/api";
}

/** The live channel's WebSocket address. */
export function eventsUrl(env: AddressEnv = pageEnv()): string {
  const origin = serverOrigin();
  if (origin !== null) return `${origin.replace(/^http/, "ws")}/events`;
  const configured = env.settings.eventsUrl ?? "/events";
  if (/^wss?:\/\//.test(configured)) return configured;
  const path = configured.startsWith("/") ? configured : `/${configured}`;
  const scheme = env.page.protocol === "https:" ? "wss:" : "ws:";
  return `${scheme}//${env.page.host}${path}`;
}

/** The streaming fallback of the live channel: the events address over http(s). */
export function streamUrl(env: AddressEnv = pageEnv()): string {
  return `${eventsUrl(env).replace(/^ws/, "http")}/stream`;
}

function parsed(address: string, base: string): URL | null {
  try {
    return new URL(address, base);
  } catch {
    return null;
  }
}

function originOf(url: URL): string {
  return `${url.protocol}//${url.host}`;
}

/**
 * A server path made absolute on the configured origin (without one, a path on the page's own
 * origin), or "" when it cannot be one. Only the path and query survive: the fragment is dropped,
 * and an address on another host is re-targeted to the server. An address without a server path
 * (an opaque one such as "mailto:a@host", or one that does not parse) is refused, and so is
 * anything that would not land on that origin: file tokens never travel elsewhere.
 */
export function absoluteUrl(path: string, env: AddressEnv = pageEnv()): string {
  const page = `${env.page.protocol}//${env.page.host}`;
  const resolved = parsed(path, page);
  if (resolved === null || !resolved.pathname.startsWith("/")) return "";
  const pathAndQuery = resolved.pathname + resolved.search;
  const origin = serverOrigin();
  const address = origin === null ? pathAndQuery : origin + pathAndQuery;
  // Without an origin a path beginning with "//" would name another host.
  const landed = parsed(address, page);
  return landed !== null && originOf(landed) === (origin ?? page) ? address : "";
}
