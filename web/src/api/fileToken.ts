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
  /** Makes the url absolute on the server, or "" to refuse it; normally `absoluteUrl`. */
  readonly absolute: (url: string) => string;
}

/**
 * A file address, carrying the file token as "ft" in token mode when one is current; "" for an
 * empty url or one that `absolute` refuses, which never carries the token.
 */
export function withFileToken(url: string, { mode, token, absolute }: FileTokenOptions): string {
  if (url === "") return "";
  const address = absolute(url);
  if (address === "") return "";
  if (mode !== "token" || token === null || token === "") return address;
  const separator = address.includes("?") ? "&" : "?";
  return `${address}${separator}ft=${encodeURIComponent(token)}`;
}
