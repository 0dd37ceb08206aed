import { isApiError } from "../api/index.ts";
import { ACCOUNT_SERVICE_MODE } from "../state/sessionQueries.ts";
import type { AuthConfig } from "../state/types.ts";

export type LoginMode = "vorsanta" | "local+vorsanta" | "local" | "pending" | "unreachable";

/** The part of the configuration query's state that decides the mode. */
export interface AuthConfigState {
  readonly data: AuthConfig | undefined;
  readonly isPending: boolean;
  readonly error: unknown;
}

/** Which sign-in the screen offers, from the state of the "auth-config" query. */
export function loginMode({ data, isPending, error }: AuthConfigState): LoginMode {
  if (data !== undefined) {
    if (data.mode === ACCOUNT_SERVICE_MODE) return "vorsanta";
    return data.vorsantaLogin === true ? "local+vorsanta" : "local";
  }
  if (isPending) return "pending";
  // A server without the endpoint only has local accounts.
  if (isApiError(error) && error.status === 404) return "local";
  return "unreachable";
}
