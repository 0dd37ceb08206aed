import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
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
import { chunkComponent, lazyChunk, type LazyChunk } from "../ui/index.ts";
import { NoticeStack, useShellIntegration, type ShellIntegrationOptions } from "../shell/index.ts";
import {
  resyncCaches,
  sessionQueries,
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
// the Markdown renderer and sanitiser, which the first screen must not wait for. The chunk of the
// screen the page opens on is loaded beside the first requests.
const conversations = lazyChunk(() => import("../conversations/index.ts"));
const work = lazyChunk(() => import("../work/index.ts"));
const oversight = lazyChunk(() => import("../oversight/index.ts"));
const agents = lazyChunk(() => import("../agents/index.ts"));
const people = lazyChunk(() => import("../people/index.ts"));
const settings = lazyChunk(() => import("../settings/index.ts"));
const automation = lazyChunk(() => import("../automation/index.ts"));
const platform = lazyChunk(() => import("../platform/index.ts"));

const ChannelPage = chunkComponent(conversations, (area) => area.ChannelPage, <Loading />);
const DmPage = chunkComponent(conversations, (area) => area.DmPage, <Loading />);
const BoardPage = chunkComponent(work, (area) => area.BoardPage, <Loading />);
const GoalsPage = chunkComponent(work, (area) => area.GoalsPage, <Loading />);
const ApprovalsPage = chunkComponent(oversight, (area) => area.ApprovalsPage, <Loading />);
const AgentPage = chunkComponent(agents, (area) => area.AgentPage, <Loading />);
const AnalyticsPage = chunkComponent(oversight, (area) => area.AnalyticsPage, <Loading />);
const SkillsPage = chunkComponent(oversight, (area) => area.SkillsPage, <Loading />);
const FilesPage = chunkComponent(oversight, (area) => area.FilesPage, <Loading />);
const NeedsYouPage = chunkComponent(oversight, (area) => area.NeedsYouPage, <Loading />);
const MembersPage = chunkComponent(people, (area) => area.MembersPage, <Loading />);
const OrgChartPage = chunkComponent(people, (area) => area.OrgChartPage, <Loading />);
const SettingsPage = chunkComponent(settings, (area) => area.SettingsPage, <Loading />);
const ReportsPage = chunkComponent(settings, (area) => area.ReportsPage, <Loading />);
const AutomationPage = chunkComponent(automation, (area) => area.AutomationPage, <Loading />);
const PlatformPage = chunkComponent(platform, (area) => area.PlatformPage, <Loading />);

/** The areas by the first segment of an address; the index opens a conversation. */
const areaByFirstSegment: Readonly<Record<string, LazyChunk<unknown>>> = {
  "": conversations,
  c: conversations,
  d: conversations,
  board: work,
  goals: work,
};

function areaOfPath(pathname: string): LazyChunk<unknown> | null {
  return areaByFirstSegment[pathname.split("/")[1] ?? ""] ?? null;
}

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
          () => void client.invalidateQueries({ queryKey: sessionQueries.me().queryKey }),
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
  // The chunk of the address the page was opened at; later screens load on their first visit.
  const [openedAt] = useState(pathname);
  useEffect(() => void areaOfPath(openedAt)?.load(), [openedAt]);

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
          <Route path="/c/:id" element={<ChannelPage />} />
          <Route path="/d/:memberId" element={<DmPage />} />
          <Route index element={<IndexRedirect />} />
          <Route path="/welcome" element={<HowItWorksPage />} />
          <Route path="/board" element={<BoardPage />} />
          <Route path="/goals" element={<GoalsPage />} />
          <Route path="/bots" element={<LinkedBotsPage />} />
          <Route path="/approvals" element={<ApprovalsPage />} />
          <Route path="/agents/:id" element={<AgentPage />} />
          <Route path="/analytics" element={<AnalyticsPage />} />
          <Route path="/skills" element={<SkillsPage />} />
          <Route path="/files" element={<FilesPage />} />
          <Route path="/needs-you" element={<NeedsYouPage />} />
          <Route path="/members" element={<MembersPage />} />
          <Route path="/org" element={<OrgChartPage />} />
          <Route path="/settings" element={<SettingsPage />} />
          <Route path="/reports" element={<ReportsPage />} />
          <Route path="/automation" element={<AutomationPage />} />
          <Route path="/platform" element={<PlatformPage />} />
        </Route>
      </Routes>
    </>
  );
}
