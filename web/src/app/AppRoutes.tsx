import { useQueryClient } from "@tanstack/react-query";
import { lazy, Suspense, useEffect } from "react";
import { Navigate, Route, Routes, useLocation } from "react-router";
import { useFileTokenReady } from "../api/index.ts";
import type { FileTokenReadyEnv } from "../api/useFileTokenReady.ts";
import { LoginPage, NewTeamPage } from "../auth/index.ts";
import { resyncListener } from "../live/busEvents.ts";
import { eventBus } from "../live/eventBus.ts";
import { followSession, type SessionBus } from "../live/followSession.ts";
import { HowItWorksPage, IndexRedirect } from "../navigation/index.ts";
import { LinkedBotsPage } from "../bots/index.ts";
import { InvitePage, SignupWizard } from "../signup/index.ts";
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

// Every screen after sign-in is its own chunk, loaded on first visit: the conversation screens carry
// the Markdown renderer and sanitiser, which the first screen must not wait for.
const ChannelPage = lazy(() => import("../conversations/index.ts").then((area) => ({ default: area.ChannelPage })));
const DmPage = lazy(() => import("../conversations/index.ts").then((area) => ({ default: area.DmPage })));
const BoardPage = lazy(async () => ({ default: (await import("../work/index.ts")).BoardPage }));
const GoalsPage = lazy(async () => ({ default: (await import("../work/index.ts")).GoalsPage }));
const ApprovalsPage = lazy(async () => ({ default: (await import("../oversight/index.ts")).ApprovalsPage }));
const AgentPage = lazy(async () => ({ default: (await import("../agents/index.ts")).AgentPage }));
const AnalyticsPage = lazy(async () => ({ default: (await import("../oversight/index.ts")).AnalyticsPage }));
const SkillsPage = lazy(async () => ({ default: (await import("../oversight/index.ts")).SkillsPage }));
const FilesPage = lazy(async () => ({ default: (await import("../oversight/index.ts")).FilesPage }));
const NeedsYouPage = lazy(async () => ({ default: (await import("../oversight/index.ts")).NeedsYouPage }));
const MembersPage = lazy(async () => ({ default: (await import("../people/index.ts")).MembersPage }));
const OrgChartPage = lazy(async () => ({ default: (await import("../people/index.ts")).OrgChartPage }));
const SettingsPage = lazy(async () => ({ default: (await import("../settings/index.ts")).SettingsPage }));
const ReportsPage = lazy(async () => ({ default: (await import("../settings/index.ts")).ReportsPage }));
const AutomationPage = lazy(async () => ({ default: (await import("../automation/index.ts")).AutomationPage }));
const PlatformPage = lazy(async () => ({ default: (await import("../platform/index.ts")).PlatformPage }));

export interface AppRoutesProps {
  /** The live connection that follows the signed-in session; the page's own by default. */
  session?: SessionBus;
  fileTokenReady?: FileTokenReadyEnv;
  shellIntegration?: ShellIntegrationOptions;
  layout?: AppLayoutProps;
}

/**
 * Keeps the live channel connected while a user is signed in; only a change of member or workspace
 * reconnects, or a refetch of the user after the server refused the channel's session.
 */
function useLiveSession(session: SessionBus, me: Me | null | undefined, meFetchedAt: number): void {
  const memberId = me?.memberId ?? null;
  const workspaceId = me?.workspaceId ?? "";
  useEffect(() => {
    followSession(session, memberId === null ? null : { memberId, workspaceId });
  }, [session, memberId, workspaceId, meFetchedAt]);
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
  useLiveSession(session, me, meQuery.dataUpdatedAt);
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
        <Route path="/signup" element={<SignupWizard />} />
        <Route path="/login" element={<LoginPage />} />
        <Route path="/invite/:token" element={<InvitePage />} />
        <Route path="/new-team" element={<NewTeamPage />} />
        <Route element={<AppLayout {...layout} />}>
          <Route
            path="/c/:id"
            element={
              <Suspense fallback={<Loading />}>
                <ChannelPage />
              </Suspense>
            }
          />
          <Route
            path="/d/:memberId"
            element={
              <Suspense fallback={<Loading />}>
                <DmPage />
              </Suspense>
            }
          />
          <Route index element={<IndexRedirect />} />
          <Route path="/welcome" element={<HowItWorksPage />} />
          <Route path="/board" element={<Suspense fallback={<Loading />}><BoardPage /></Suspense>} />
          <Route path="/goals" element={<Suspense fallback={<Loading />}><GoalsPage /></Suspense>} />
          <Route path="/bots" element={<LinkedBotsPage />} />
          <Route path="/approvals" element={<Suspense fallback={<Loading />}><ApprovalsPage /></Suspense>} />
          <Route path="/agents/:id" element={<Suspense fallback={<Loading />}><AgentPage /></Suspense>} />
          <Route path="/analytics" element={<Suspense fallback={<Loading />}><AnalyticsPage /></Suspense>} />
          <Route path="/skills" element={<Suspense fallback={<Loading />}><SkillsPage /></Suspense>} />
          <Route path="/files" element={<Suspense fallback={<Loading />}><FilesPage /></Suspense>} />
          <Route path="/needs-you" element={<Suspense fallback={<Loading />}><NeedsYouPage /></Suspense>} />
          <Route path="/members" element={<Suspense fallback={<Loading />}><MembersPage /></Suspense>} />
          <Route path="/org" element={<Suspense fallback={<Loading />}><OrgChartPage /></Suspense>} />
          <Route path="/settings" element={<Suspense fallback={<Loading />}><SettingsPage /></Suspense>} />
          <Route path="/reports" element={<Suspense fallback={<Loading />}><ReportsPage /></Suspense>} />
          <Route path="/automation" element={<Suspense fallback={<Loading />}><AutomationPage /></Suspense>} />
          <Route path="/platform" element={<Suspense fallback={<Loading />}><PlatformPage /></Suspense>} />
        </Route>
      </Routes>
    </>
  );
}
