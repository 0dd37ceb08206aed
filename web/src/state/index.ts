export type { AgentRun, RunFailure } from "./agentRuns.ts";
export { avatarAltText, checkAvatarFile, sniffImageType, validateAvatar, type AvatarCheck, type AvatarImageType } from "./avatarCheck.ts";
export { ClientDepsProvider, useClientDeps, type ClientDeps, type LiveBus, type RestGet } from "./clientDeps.ts";
export { useConversation, useConversations, useMarkUnreadFrom, usePins, useTogglePin } from "./conversationHooks.ts";
export { conversationQueries } from "./conversationQueries.ts";
export { dmDirectory, isDirectConversationWith, type DirectoryEntry } from "./dmDirectory.ts";
export { sameFields, type Rebase, type Same } from "./editDraft.ts";
export { drainPages } from "./drainPages.ts";
export { useAnalytics, useApprovals, useNeedsYou } from "./inboxHooks.ts";
export { analyticsQueries, inboxQueries } from "./inboxQueries.ts";
export { useLiveUiEvents } from "./liveUiEvents.ts";
export { clearLocallyUnread, markLocallyUnread, useLocalUnread } from "./localUnread.ts";
export { useAutoMarkRead, useMarkRead } from "./markRead.ts";
export {
  activeStatus,
  MAX_STATUS_TEXT,
  validateStatus,
  type MemberStatus,
  type StatusInput,
  type StatusValidation,
} from "./memberStatus.ts";
export { mergeNewestPage } from "./mergeNewestPage.ts";
export { appendMessage, olderInFront, type OlderInFront } from "./messageEdits.ts";
export { fetchMessagesPage, messagesKey, messagesQueryOptions, olderPageParam } from "./messagePages.ts";
export { refreshNewestPage, resyncCaches } from "./newestPage.ts";
export {
  useMarkAllNotificationsRead,
  useMarkConversationNotificationsRead,
  useMarkNotificationsRead,
  useNotifications,
} from "./notificationHooks.ts";
export { notificationQueries } from "./notificationQueries.ts";
export { readPaneWidth } from "./paneWidth.ts";
export { useAgent, useAgents, useInvites, useMembers, useWorkspaceMembers } from "./peopleHooks.ts";
export { agentQueries, memberQueries, type OptionalId } from "./peopleQueries.ts";
export { useSendMessage, type NewMessage } from "./sendMessage.ts";
export type {
  GoalList,
  IdRecord,
  MemberRecord,
  MembersReply,
  NotificationList,
  NotificationRecord,
  OrgChart,
  OrgNodeRecord,
  StatusFields,
  TaskDetail,
  TaskList,
} from "./serverRecords.ts";
export { useAccountServiceMode, useIsSpectator, useMe, useRegistrationOpen, useSignedOutOnSessionCleared } from "./sessionHooks.ts";
export { authConfigQuery, sessionQueries, signupAllowed } from "./sessionQueries.ts";
export { shareBusListener } from "./shareBusListener.ts";
export { StatusEmoji, StatusLine, type StatusDisplayProps } from "./StatusDisplay.tsx";
export {
  expiryFromPreset,
  localeWeekStart,
  statusClearsText,
  statusExpiryMoment,
  statusExpiryPresets,
  statusLabel,
  type StatusExpiryPreset,
} from "./statusExpiry.ts";
export { labelsAfter, type LabelChange } from "./taskLabels.ts";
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
export { createUiStore, uiStore, type DirectoryMember, type UiState } from "./uiStore.ts";
export { useUiStore } from "./useUiStore.ts";
export { unknownAuthorIds } from "./unknownAuthors.ts";
export { useEntryDraft, useServerDraft, type DraftSave, type EditDraft, type ServerDraftOptions } from "./useServerDraft.ts";
export { useLatest } from "./useLatest.ts";
export { useMessages, type MessageList } from "./useMessages.ts";
export { useNow, useNowUntil, useToday } from "./useNow.ts";
export { useActionIgnoringFailure } from "./useActionIgnoringFailure.ts";
export { useSave, type Save, type SaveOptions, type SaveOutcome } from "./useSave.ts";
export { useSavesInOrder, type SaveInOrder } from "./useSavesInOrder.ts";
export { useTaskLabels } from "./useTaskLabels.ts";
export { useDeleteTaskArtifact, useGoals, useTask, useTaskArtifacts, useTasks, useUploadTaskArtifact } from "./workHooks.ts";
export { goalQueries, taskQueries, taskSaves } from "./workQueries.ts";
