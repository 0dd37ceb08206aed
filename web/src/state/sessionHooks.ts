import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { onSessionCleared } from "../api/index.ts";
import { useClientDeps } from "./clientDeps.ts";
import { ACCOUNT_SERVICE_MODE, sessionQueries } from "./sessionQueries.ts";

/** The signed-in user query: data null when signed out. */
export function useMe() {
  const { api } = useClientDeps();
  return useQuery(sessionQueries.me(api.get));
}

/** A session the server refused (a 401 that cleared it) brings the page to the signed-out state at once. */
export function useSignedOutOnSessionCleared(): void {
  const client = useQueryClient();
  useEffect(() => onSessionCleared(() => client.setQueryData(sessionQueries.me().queryKey, null)), [client]);
}

/** True for the read-only spectator view; screens leave out every control that writes. */
export function useIsSpectator(): boolean {
  const { api } = useClientDeps();
  const { data } = useQuery({ ...sessionQueries.me(api.get), select: (me) => me?.spectator === true });
  return data ?? false;
}

/** True when the server signs people in only through the account service. */
export function useAccountServiceMode(): boolean {
  const { api } = useClientDeps();
  const { data } = useQuery({
    ...sessionQueries.authConfig(api.get),
    select: (config) => config.mode === ACCOUNT_SERVICE_MODE,
  });
  return data ?? false;
}

/** Whether the sign-up screens are offered: data {open}. */
export function useRegistrationOpen() {
  const { api } = useClientDeps();
  return useQuery(sessionQueries.registrationOpen(api.get));
}
