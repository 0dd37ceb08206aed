// The one server origin the desktop shell may impose; empty in a browser, where
// every address stays relative to the page.
let origin: string | null = null;

const LOOPBACK_HOSTS: readonly string[] = ["localhost", "127.0.0.1", "[::1]"];

/** The configured server origin, e.g. "https://host:8443", or null. */
export function serverOrigin(): string | null {
  return origin;
}

/**
 * Sets the server origin. Accepts only a bare https origin (or http on a
 * loopback host); returns false and keeps the previous origin otherwise.
 * Null clears the origin.
 */
export function setServerOrigin(text: string | null): boolean {
  if (text === null) {
    origin = null;
    return true;
  }
  const accepted = normalisedOrigin(text);
  if (accepted === null) return false;
  origin = accepted;
  return true;
}

function normalisedOrigin(text: string): string | null {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  const secure = url.protocol === "https:";
  const loopback = url.protocol === "http:" && LOOPBACK_HOSTS.includes(url.hostname);
  if (!secure && !loopback) return null;
  if (url.username !== "" || url.password !== "") return null;
  if (url.search !== "" || url.hash !== "" || url.pathname !== "/") return null;
  // The parser drops an empty "?" or "#", so look at the raw text as well.
  if (text.includes("?") || text.includes("#")) return null;
  return url.origin;
}
