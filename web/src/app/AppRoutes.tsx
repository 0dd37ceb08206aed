import { useQueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { Navigate, Route, Routes, useLocation } from "react-router";
import { useFileTokenReady } from "../api/index.ts";
import type { FileTokenReadyEnv } from "../api/useFileTokenReady.ts";
import { LoginPage, NewTeamPage } from "../auth/index.ts";
import { resyncListener } from "../live/busEvents.ts";
import { eventBus } from "../live/eventBus.ts";
import { followSession, type SessionBus } from "../live/followSession.ts";
import { NoticeStack, useShellIntegration, type ShellIntegrationOptions } from "../shell/index.ts";
import {
  resyncCaches,
  useClientDeps,
  useLiveUiEvents,
  useMe,
  useRegistrationOpen,
  useSignedOutOnSessionCleared,
  type Me,
} from "../state/index.ts";
import { AppLayout, type AppLayoutProps } from "./AppLayout.tsx";
import { guardRedirect } from "./guards.ts";

export interface AppRoutesProps {
  /** The live connection that follows the signed-in session; the page's own by default. */
  session?: SessionBus;
  fileTokenReady?: FileTokenReadyEnv;
  shellIntegration?: ShellIntegrationOptions;
  layout?: AppLayoutProps;
}

/** Keeps the live channel connected while a user is signed in; only a change of member or workspace reconnects. */
function useLiveSession(session: SessionBus, me: Me | null | undefined): void {
  const memberId = me?.memberId ?? null;
  const workspaceId = me?.workspaceId ?? "";
  useEffect(() => {
    followSession(session, memberId === null ? null : { memberId, workspaceId });
  }, [session, memberId, workspaceId]);
  useEffect(() => () => followSession(session, null), [session]);
}

/** After a resync every cache refreshes; a session the live channel finds gone refetches the user. */
function useResyncListener(): void {
  const client = useQueryClient();
  const { bus, api } = useClientDeps();
  useEffect(
    () =>
      bus.on(
        resyncListener(
          () => void resyncCaches(client, api.get),
          () => void client.invalidateQueries({ queryKey: ["me"] }),
        ),
      ),
    [bus, api, client],
  );
}

function Loading() {
  return <div className="page-centre muted">loading…</div>;
}

/** The page's routes behind the sign-in and workspace guards. */
export function AppRoutes({ session = eventBus, fileTokenReady, shellIntegration, layout }: AppRoutesProps) {
  const meQuery = useMe();
  const registration = useRegistrationOpen();
  const me = meQuery.data;
  useLiveUiEvents();
  useShellIntegration(me, shellIntegration);
  useResyncListener();
  useSignedOutOnSessionCleared();
  useLiveSession(session, me);
  const fileTokenSettled = useFileTokenReady(fileTokenReady);
  const { pathname } = useLocation();

  // A signed-out visitor waits for the registration state too, so the guard does not send them
  // to sign-in only because that answer came second.
  const registrationPending = registration.isPending && registration.fetchStatus === "fetching";
  if (meQuery.isLoading || (me != null && !fileTokenSettled) || (me == null && registrationPending)) {
    return <Loading />;
  }

  const target = guardRedirect(me ?? null, registration.data?.open, pathname);
  if (target !== null) return <Navigate to={target} replace />;

  return (
    <>
      <NoticeStack />
      <Routes>
        <Route path="/login" element={<LoginPage />} />
        <Route path="/new-team" element={<NewTeamPage />} />
        <Route element={<AppLayout {...layout} />}>
          <Route index element={null} />
        </Route>
      </Routes>
    </>
  );
}
