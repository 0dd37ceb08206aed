import { api, sessionMode, tokenStore, type Api, type SessionMode, type TokenStore } from "../api/index.ts";
import { keepSessionToken } from "./sessionToken.ts";

export interface PasswordCredentials {
  readonly email: string;
  readonly password: string;
}

export type PasswordLoginResult = { readonly ok: true } | { readonly ok: false; readonly error: unknown };

export interface PasswordLoginDeps {
  readonly post: Api["post"];
  readonly mode: SessionMode;
  readonly tokenStore: Pick<TokenStore, "set">;
}

const pageDeps = (): PasswordLoginDeps => ({ post: api.post, mode: sessionMode(), tokenStore });

/**
 * Signs in by e-mail and password. The session mode goes along so that,
 * inside the desktop shell, the server answers with a session token, which
 * is kept in the token store; in a browser the server sets its cookie, and a
 * token in the reply is not kept.
 */
export async function signInWithPassword(
  { email, password }: PasswordCredentials,
  deps: PasswordLoginDeps = pageDeps(),
): Promise<PasswordLoginResult> {
  let reply: unknown;
  try {
    reply = await deps.post("/auth/login", { email, password, session: deps.mode });
  } catch (error) {
    return { ok: false, error };
  }
  keepSessionToken(reply, deps.mode, deps.tokenStore);
  return { ok: true };
}
