export type { AgentRun, RunFailure } from "./agentRuns.ts";
export { ClientDepsProvider, useClientDeps, type ClientDeps, type LiveBus, type RestGet } from "./clientDeps.ts";
export { useConversation, useConversations, useMarkUnreadFrom, usePins, useTogglePin } from "./conversationHooks.ts";
export { conversationQueries } from "./conversationQueries.ts";
export { useLiveUiEvents } from "./liveUiEvents.ts";
export { clearLocallyUnread, markLocallyUnread, useLocalUnread } from "./localUnread.ts";
export { useAutoMarkRead, useMarkRead } from "./markRead.ts";
export { mergeNewestPage } from "./mergeNewestPage.ts";
export { appendMessage } from "./messageEdits.ts";
export { fetchMessagesPage, messagesKey, messagesQueryOptions, olderPageParam } from "./messagePages.ts";
export { refreshNewestPage, resyncCaches } from "./newestPage.ts";
export { readPaneWidth } from "./paneWidth.ts";
export { useSendMessage, type NewMessage } from "./sendMessage.ts";
export { useAccountServiceMode, useIsSpectator, useMe, useRegistrationOpen } from "./sessionHooks.ts";
export { authConfigQuery, sessionQueries, signupAllowed } from "./sessionQueries.ts";
export { shareBusListener } from "./shareBusListener.ts";
export type {
  AuthConfig,
  Conversation,
  ConversationDetail,
  Me,
  MeUser,
  MeWorkspace,
  Message,
  MessagePage,
  MessagesData,
  OlderPageParam,
  Pin,
  Reaction,
} from "./types.ts";
export { startUiPruneTimers } from "./uiPruneTimers.ts";
export { createUiStore, uiStore, useUiStore, type DirectoryMember, type UiState } from "./uiStore.ts";
export { useMessages, type MessageList } from "./useMessages.ts";
