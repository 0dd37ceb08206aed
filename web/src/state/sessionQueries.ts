import { queryOptions } from "@tanstack/react-query";
import { api, isApiError } from "../api/index.ts";
import type { RestGet } from "./clientDeps.ts";
import type { AuthConfig, Me } from "./types.ts";

/** The account-service model: people sign in only through the maker's account service. */
export const ACCOUNT_SERVICE_MODE = "vorsanta";

/** Whether sign-up is offered: the server allows it and people are not signed in through the account service. */
export function signupAllowed(open: unknown, mode: unknown): boolean {
  return open === true && mode !== ACCOUNT_SERVICE_MODE;
}

/** The signed-in user; null when signed out (401). */
async function fetchMe(get: RestGet): Promise<Me | null> {
  try {
    return await get<Me>("/me");
  } catch (error) {
    if (isApiError(error) && error.status === 401) return null;
    throw error;
  }
}

/** The server's account model, shared by every screen that branches on it. */
export function authConfigQuery(get: RestGet = api.get) {
  return queryOptions({
    queryKey: ["auth-config"] as const,
    queryFn: () => get<AuthConfig>("/auth/config"),
    staleTime: 60_000,
    retry: false,
  });
}

/** The signed-in user, the server's account model and whether registration is open. */
export const sessionQueries = {
  me: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["me"] as const,
      queryFn: () => fetchMe(get),
      staleTime: 60_000,
      retry: false,
    }),

  authConfig: authConfigQuery,

  /** The workspaces a person belongs to, refreshed with the user when they join one. */
  workspacesKey: ["workspaces"] as const,

  registrationOpen: (get: RestGet = api.get) =>
    queryOptions({
      queryKey: ["registration-open"] as const,
      queryFn: async ({ client }) => {
        const [reply, config] = await Promise.all([
          get<{ open?: unknown }>("/auth/registration-open"),
          // A failing auth config counts as none.
          client.query(authConfigQuery(get)).catch(() => null),
        ]);
        return { open: signupAllowed(reply.open, config?.mode) };
      },
      staleTime: 300_000,
      retry: false,
    }),
};
