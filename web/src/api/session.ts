import { SHELL_GLOBAL } from "./shellGlobal.ts";
import { buildSettings } from "./buildSettings.ts";

/** "token": a bearer token from the token store; "cookie": the server's session cookie. */
export type SessionMode = "token" | "cookie";

export interface SessionEnv {
  readonly setting: string | undefined;
  readonly global: object;
}

const defaultEnv: SessionEnv = { setting: buildSettings.sessionMode, global: globalThis };

/** The build setting when it names a mode, else "token" inside the desktop shell, else "cookie". */
export function sessionMode(env: SessionEnv = defaultEnv): SessionMode {
  const configured = env.setting?.trim().toLowerCase();
  if (configured === "token" || configured === "cookie") return configured;
  return Reflect.get(env.global, SHELL_GLOBAL) != null ? "token" : "cookie";
}
