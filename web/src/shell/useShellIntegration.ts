import { useQueryClient, type QueryClient, type QueryKey } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { useLocation, useNavigate, type NavigateFunction } from "react-router";
import type { StoreApi } from "zustand/vanilla";
import { fileToken } from "../api/fileToken.ts";
import { sessionMode, type SessionMode } from "../api/session.ts";
import type { Api } from "../api/verbs.ts";
import { offerLoginProof } from "./loginProof.ts";
import { useClientDeps } from "../state/clientDeps.ts";
import { conversationQueries } from "../state/conversationQueries.ts";
import type { Conversation, Me } from "../state/types.ts";
import { uiStore, type UiState } from "../state/uiStore.ts";
import { useLatest } from "../state/useLatest.ts";
import { badgeCount, createBadgeSender } from "./badge.ts";
import { tryInvoke, type ShellBridge } from "./bridge.ts";
import { shellBridge } from "./bridgeHolder.ts";
import { parseDeepLink } from "./deepLink.ts";
import { DeepLinkRouter } from "./deepLinkRouter.ts";
import { setLinkHandler } from "./linkQueue.ts";
import { decideNotification, type IncomingEvent, type NotificationContext } from "./notificationDecision.ts";
import { shellStore, type ShellState } from "./shellStore.ts";
import { openConversationFromPath } from "./shownConversation.ts";

/** The part of the file-token refresher that the integration drives. */
export interface FileTokenSwitch {
  start(): void;
  stop(): void;
}

export interface ShellIntegrationOptions {
  /** By default the kept bridge; null outside the shell. */
  bridge?: ShellBridge | null;
  refresher?: FileTokenSwitch;
  mode?: SessionMode;
  hasFocus?: () => boolean;
  shell?: StoreApi<ShellState>;
  ui?: StoreApi<UiState>;
}

/** What the long-lived callbacks read: always the values of the latest render. */
interface Latest {
  me: Me | null | undefined;
  pathname: string;
  navigate: NavigateFunction;
  hasFocus: () => boolean;
  api: Api;
  queryClient: QueryClient;
}

const LIST_KEY = conversationQueries.list().queryKey;

function cachedConversations(queryClient: QueryClient): Conversation[] {
  return queryClient.getQueryData(LIST_KEY) ?? [];
}

function documentHasFocus(): boolean {
  return typeof document !== "undefined" && document.hasFocus();
}

function linkRouter(latest: { readonly current: Latest }, shell: StoreApi<ShellState>): DeepLinkRouter {
  return new DeepLinkRouter({
    isSignedIn: () => latest.current.me != null,
    workspaceId: () => latest.current.me?.workspaceId ?? null,
    memberId: () => latest.current.me?.memberId ?? null,
    findConversation: (id) => cachedConversations(latest.current.queryClient).find((c) => c.id === id) ?? null,
    refreshConversations: () => {
      const { queryClient, api } = latest.current;
      return queryClient.query({ ...conversationQueries.list(api.get), staleTime: 0 });
    },
    // Committed before anything else renders, so a redirect that was about to run cannot undo it.
    navigate: (path) => flushSync(() => void latest.current.navigate(path)),
    notice: (kind) => shell.getState().setNotice(kind),
    log: (text) => console.info(`[shell] ${text}`),
    offerLoginProof,
  });
}

function notificationContext({ me, pathname, hasFocus, queryClient }: Latest, ui: StoreApi<UiState>): NotificationContext {
  const conversations = cachedConversations(queryClient);
  const myMemberId = me?.memberId ?? null;
  return {
    meMemberId: myMemberId,
    workspaceId: me?.workspaceId ?? null,
    windowFocused: hasFocus(),
    openConversationId: openConversationFromPath(pathname, conversations, myMemberId),
    conversation: (id) => conversations.find((c) => c.id === id) ?? null,
    memberName: (id) => ui.getState().directory[id]?.name ?? null,
  };
}

/**
 * Ties the page to the desktop shell for the signed-in user: deep links,
 * native notifications and the dock badge (only with a bridge), and the
 * file-token refresher in token mode.
 */
export function useShellIntegration(me: Me | null | undefined, options: ShellIntegrationOptions = {}): void {
  const bridge = options.bridge === undefined ? shellBridge() : options.bridge;
  const refresher = options.refresher ?? fileToken;
  const mode = options.mode ?? sessionMode();
  const shell = options.shell ?? shellStore;
  const ui = options.ui ?? uiStore;
  const { api, bus } = useClientDeps();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const current: Latest = { me, pathname, navigate, hasFocus: options.hasFocus ?? documentHasFocus, api, queryClient };
  const latest = useLatest(current);
  const [router] = useState(() => linkRouter(latest, shell));
  const signedIn = me != null;

  // One link at a time, so the screen ends on the link that arrived last.
  const linkWork = useRef<Promise<void>>(Promise.resolve());
  const runLinkWork = useCallback((work: () => Promise<void>) => {
    // A link that fails must not hold up the ones after it.
    linkWork.current = linkWork.current.then(work).catch(() => undefined);
  }, []);

  useEffect(() => {
    if (!bridge) return;
    setLinkHandler((text) => {
      const link = parseDeepLink(text);
      if (link) runLinkWork(() => router.handle(link));
      else console.warn("[shell] ignored a malformed deep link");
    });
    return () => setLinkHandler(null);
  }, [bridge, router, runLinkWork]);

  useEffect(() => {
    if (bridge && signedIn) runLinkWork(() => router.onLoggedIn());
  }, [bridge, signedIn, router, runLinkWork]);

  useEffect(() => {
    if (!bridge) return;
    return bus.on((event) => {
      if (event.type !== "message.new") return;
      const decision = decideNotification(event as IncomingEvent, notificationContext(latest.current, ui));
      if (decision.action !== "show") return;
      const { title, body, link, tag } = decision;
      void tryInvoke(bridge, "notify_show", { title, body, link, tag });
    });
  }, [bridge, bus, ui, latest]);

  useEffect(() => {
    if (!bridge) return;
    const send = createBadgeSender((count) => tryInvoke(bridge, "badge_set", { count }));
    const update = () => send(badgeCount(cachedConversations(queryClient)));
    update();
    return queryClient.getQueryCache().subscribe((event) => {
      if ((event.query.queryKey as QueryKey)[0] === "conversations") update();
    });
  }, [bridge, queryClient]);

  useEffect(() => {
    if (!signedIn || mode !== "token") return;
    refresher.start();
    return () => refresher.stop();
  }, [signedIn, mode, refresher]);
}
