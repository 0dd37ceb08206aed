import { useQuery } from "@tanstack/react-query";
import { useClientDeps } from "./clientDeps.ts";
import { ACCOUNT_SERVICE_MODE, sessionQueries } from "./sessionQueries.ts";

/** The signed-in user query: data null when signed out. */
export function useMe() {
  const { api } = useClientDeps();
  return useQuery(sessionQueries.me(api.get));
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
