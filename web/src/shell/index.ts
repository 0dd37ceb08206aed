export { badgeCount, createBadgeSender, type BadgeConversation } from "./badge.ts";
export {
  bridgeErrorText,
  invokeShell,
  tryInvoke,
  type InvokeResult,
  type ShellBridge,
  type ShellCommand,
  type ShellEventName,
} from "./bridge.ts";
export { flushTokenWrites, setShellBridge, shellBridge } from "./bridgeHolder.ts";
export { bootShell, ORIGIN_REJECTED, type BootResult, type BootShellOptions, type ShellConfig } from "./bootShell.ts";
export { deepLinkLimits, formatDeepLink, parseDeepLink, redactDeepLink, type DeepLink } from "./deepLink.ts";
export { DeepLinkRouter, type DeepLinkEnvironment, type DeepLinkNotice } from "./deepLinkRouter.ts";
export {
  externalTarget,
  goToOutsideAddress,
  installLinkCapture,
  isServerAddressToOpen,
  openExternal,
  openServerAddress,
  type LinkCaptureOptions,
  type OpenFailureReport,
} from "./externalLinks.ts";
export { createKeychainTokenStore, type KeychainTokenStore, type KeychainTokenStoreOptions } from "./keychainTokenStore.ts";
export { shortcutHint, useKeyPlatform, type KeyPlatform } from "./keyHints.ts";
export { pushShellLink, setLinkHandler, type LinkHandler } from "./linkQueue.ts";
export { isInShell, loadShellBridge } from "./loadShellBridge.ts";
export { markdownToPlain } from "./markdownToPlain.ts";
export { crashRecordOf, forwardNativeCrashes, type NativeCrashRecord } from "./nativeCrashes.ts";
export { NOTICE_MS, NoticeStack, type NoticeStackProps } from "./NoticeStack.tsx";
export { decideNotification, type IncomingEvent, type NotificationContext, type NotificationDecision } from "./notificationDecision.ts";
export { createShellStore, shellStore, type ShellNotice, type ShellState } from "./shellStore.ts";
export { openConversationFromPath } from "./shownConversation.ts";
export { UpdateBar, UpdateStatusBar, type UpdateBarProps, type UpdateStatusBarProps } from "./UpdateBar.tsx";
export { updateEventError, updateInstallError, type UpdateCrash, type UpdateErrorEvent } from "./updateErrors.ts";
export { useShellIntegration, type FileTokenSwitch, type ShellIntegrationOptions } from "./useShellIntegration.ts";
export { useShellStore } from "./useShellStore.ts";
