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

/**
 * A server path made absolute on the configured origin. Only the path and
 * query survive: the fragment is dropped, and an address on another host is
 * re-targeted to the server, so file tokens never travel elsewhere.
 */
export function absoluteUrl(path: string, env: AddressEnv = pageEnv()): string {
  let resolved: URL;
  try {
    resolved = new URL(path, `${env.page.protocol}//${env.page.host}`);
  } catch {
    return path;
  }
  const pathAndQuery = resolved.pathname + resolved.search;
  const origin = serverOrigin();
  return origin === null ? pathAndQuery : origin + pathAndQuery;
}
