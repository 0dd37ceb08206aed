import { createStore, type StoreApi } from "zustand/vanilla";
import type { AgentRunSnapshot } from "../live/events.ts";
import {
  withoutOldFailures,
  withoutRun,
  withoutStaleRuns,
  withRunBegun,
  withRunFailure,
  withRunsSynced,
  type AgentRuns,
  type RunFailure,
} from "./agentRuns.ts";
import {
  DEFAULT_DETAILS_WIDTH,
  DEFAULT_THREAD_WIDTH,
  DETAILS_WIDTH_KEY,
  pageStorage,
  readPaneWidth,
  THREAD_WIDTH_KEY,
  writePaneWidth,
  type PaneStorage,
} from "./paneWidth.ts";
import { withoutOldTyping, withTyping, type TypingState } from "./typingState.ts";

/** A member of the workspace directory (humans and agents). */
export interface DirectoryMember {
  memberId: string;
  name?: string | null;
  handle?: string | null;
  kind?: string;
  avatarUrl?: string | null;
  avatarColor?: string | null;
}

interface UiFields {
  /** Member id → presence status text. */
  presence: Readonly<Record<string, string | null>>;
  typing: TypingState;
  agentRuns: AgentRuns;
  /** At most ten, oldest first. */
  recentFailures: readonly RunFailure[];
  directory: Readonly<Record<string, DirectoryMember>>;
  detailsMemberId: string | null;
  threadConvId: string | null;
  threadRootId: string | null;
  detailsWidth: number;
  threadWidth: number;
  viewerFile: object | null;
  viewerSiblings: readonly object[] | null;
  mobileDrawerOpen: boolean;
}

interface UiActions {
  setPresence: (memberId: string, status: string | null) => void;
  touchTyping: (conversationId: string, memberId: string) => void;
  pruneTyping: () => void;
  beginRun: (runId: string, agentId: string, trigger: string, agentName: string | null, agentHandle: string | null) => void;
  endRun: (runId: string) => void;
  syncRuns: (runs: readonly AgentRunSnapshot[]) => void;
  pruneStaleRuns: () => void;
  addRunFailure: (failure: RunFailure) => void;
  pruneRunFailures: () => void;
  setDirectory: (members: readonly DirectoryMember[]) => void;
  openDetails: (memberId: string) => void;
  closeDetails: () => void;
  openThread: (conversationId: string, rootId: string) => void;
  closeThread: () => void;
  setDetailsWidth: (px: number) => void;
  setThreadWidth: (px: number) => void;
  openViewer: (file: object, siblings?: readonly object[]) => void;
  closeViewer: () => void;
  openMobileDrawer: () => void;
  closeMobileDrawer: () => void;
  toggleMobileDrawer: () => void;
}

export type UiState = UiFields & UiActions;

export interface UiStoreEnv {
  /** Wall-clock milliseconds. */
  readonly now: () => number;
  readonly storage: PaneStorage;
}

const pageEnv: UiStoreEnv = { now: () => Date.now(), storage: pageStorage };

/** The client state that live events and the chat screens share. */
export function createUiStore(env: UiStoreEnv = pageEnv): StoreApi<UiState> {
  const { now, storage } = env;
  return createStore<UiState>()((set, get) => ({
    presence: {},
    typing: {},
    agentRuns: {},
    recentFailures: [],
    directory: {},
    detailsMemberId: null,
    threadConvId: null,
    threadRootId: null,
    detailsWidth: readPaneWidth(DETAILS_WIDTH_KEY, DEFAULT_DETAILS_WIDTH, storage),
    threadWidth: readPaneWidth(THREAD_WIDTH_KEY, DEFAULT_THREAD_WIDTH, storage),
    viewerFile: null,
    viewerSiblings: null,
    mobileDrawerOpen: false,

    setPresence: (memberId, status) => set({ presence: { ...get().presence, [memberId]: status } }),
    touchTyping: (conversationId, memberId) => set({ typing: withTyping(get().typing, conversationId, memberId, now()) }),
    pruneTyping: () => {
      const typing = withoutOldTyping(get().typing, now());
      if (typing !== get().typing) set({ typing });
    },

    beginRun: (runId, agentId, trigger, agentName, agentHandle) =>
      set({ agentRuns: withRunBegun(get().agentRuns, runId, { agentId, trigger, agentName, agentHandle }, now()) }),
    endRun: (runId) => {
      const agentRuns = withoutRun(get().agentRuns, runId);
      if (agentRuns !== get().agentRuns) set({ agentRuns });
    },
    syncRuns: (runs) => set({ agentRuns: withRunsSynced(get().agentRuns, runs, now()) }),
    pruneStaleRuns: () => {
      const agentRuns = withoutStaleRuns(get().agentRuns, now());
      if (agentRuns !== get().agentRuns) set({ agentRuns });
    },
    addRunFailure: (failure) => set({ recentFailures: withRunFailure(get().recentFailures, failure) }),
    pruneRunFailures: () => {
      const recentFailures = withoutOldFailures(get().recentFailures, now());
      if (recentFailures !== get().recentFailures) set({ recentFailures });
    },

    setDirectory: (members) => set({ directory: Object.fromEntries(members.map((member) => [member.memberId, member])) }),

    openDetails: (memberId) => set({ detailsMemberId: memberId, threadConvId: null, threadRootId: null }),
    closeDetails: () => set({ detailsMemberId: null }),
    openThread: (conversationId, rootId) => set({ threadConvId: conversationId, threadRootId: rootId, detailsMemberId: null }),
    closeThread: () => set({ threadConvId: null, threadRootId: null }),
    // A width that is not a number (a drag gone wrong) keeps the current one.
    setDetailsWidth: (px) => {
      if (Number.isFinite(px)) set({ detailsWidth: writePaneWidth(DETAILS_WIDTH_KEY, px, storage) });
    },
    setThreadWidth: (px) => {
      if (Number.isFinite(px)) set({ threadWidth: writePaneWidth(THREAD_WIDTH_KEY, px, storage) });
    },

    openViewer: (file, siblings) => set({ viewerFile: file, viewerSiblings: siblings ?? null }),
    closeViewer: () => set({ viewerFile: null, viewerSiblings: null }),
    openMobileDrawer: () => set({ mobileDrawerOpen: true }),
    closeMobileDrawer: () => set({ mobileDrawerOpen: false }),
    toggleMobileDrawer: () => set({ mobileDrawerOpen: !get().mobileDrawerOpen }),
  }));
}

/** The page's one client-state store; it lives for the page's lifetime, across sign-outs. */
export const uiStore = createUiStore();
