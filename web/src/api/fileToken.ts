import { FileTokenRefresher } from "./fileTokenRefresher.ts";
import type { SessionMode } from "./session.ts";
import { api } from "./verbs.ts";

/** The page's one file-token refresher; started and stopped by the shell integration. */
export const fileToken = new FileTokenRefresher({
  fetchToken: () => api.post("/auth/file-token"),
  now: () => Date.now(),
  setTimer: (callback, ms) => setTimeout(callback, ms),
  clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
});

export interface FileTokenOptions {
  readonly mode: SessionMode;
  readonly token: string | null;
  /** Makes the url absolute on the server, normally `absoluteUrl`. */
  readonly absolute: (url: string) => string;
}

/** A file address, carrying the file token as "ft" in token mode when one is current. */
export function withFileToken(url: string, { mode, token, absolute }: FileTokenOptions): string {
  if (url === "") return "";
  const address = absolute(url);
  if (mode !== "token" || token === null || token === "") return address;
  const separator = address.includes("?") ? "&" : "?";
  return `${address}${separator}ft=${encodeURIComponent(token)}`;
}
