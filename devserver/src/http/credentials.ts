import type { IncomingMessage } from "node:http";
import type { AuthService, Session } from "../auth.ts";
import { err, type Result } from "../result.ts";
import { readCookie, SESSION_COOKIE } from "./cookies.ts";

export type CredentialKind = "bearer" | "cookie" | "file-token" | "none";

export interface Credential {
  kind: CredentialKind;
  secret: string;
}

export const BEARER = /^Bearer[ \t]+(\S+)[ \t]*$/i;

// The credential a request presents. An explicit one (bearer header, then a file token where
// allowed) wins over the ambient cookie; a malformed authorization header counts as a bad bearer.
export function presentedCredential(request: IncomingMessage, url: URL, allowFileToken: boolean): Credential {
  const authorization = request.headers.authorization;
  if (authorization !== undefined) return { kind: "bearer", secret: BEARER.exec(authorization)?.[1] ?? "" };
  const fileToken = url.searchParams.get("ft");
  if (allowFileToken && fileToken !== null) return { kind: "file-token", secret: fileToken };
  const cookie = readCookie(request.headers.cookie, SESSION_COOKIE);
  if (cookie !== undefined) return { kind: "cookie", secret: cookie };
  return { kind: "none", secret: "" };
}

export type SessionError = "unauthenticated" | "invalid_token";

export function sessionFor(auth: AuthService, credential: Credential): Result<Session, SessionError> {
  switch (credential.kind) {
    case "none":
      return err("unauthenticated");
    case "file-token":
      return auth.sessionByFileToken(credential.secret);
    case "bearer":
    case "cookie":
      return auth.sessionByToken(credential.secret);
  }
}
