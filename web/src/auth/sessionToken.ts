import type { SessionMode, TokenStore } from "../api/index.ts";

/** The non-empty `sessionToken` of a sign-in reply, else null. */
export function sessionTokenOf(reply: unknown): string | null {
  if (typeof reply !== "object" || reply === null) return null;
  const { sessionToken } = reply as { sessionToken?: unknown };
  return typeof sessionToken === "string" && sessionToken !== "" ? sessionToken : null;
}

/**
 * Stores a session token in token mode only. In cookie mode the server's cookie is the session,
 * and a token written to browser storage would be readable by any script on the page.
 */
export function storeSessionToken(token: string, mode: SessionMode, store: Pick<TokenStore, "set">): void {
  if (mode === "token") store.set(token);
}

/** Stores the session token of a sign-in reply, when it has one and the page is in token mode. */
export function keepSessionToken(reply: unknown, mode: SessionMode, store: Pick<TokenStore, "set">): void {
  const token = sessionTokenOf(reply);
  if (token !== null) storeSessionToken(token, mode, store);
}
