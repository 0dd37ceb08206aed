export { createConsentStore, type ConsentStore } from "./consent.ts";
export { installCrashHandlers, type CrashEventSource } from "./crashHandlers.ts";
export {
  createCrashReporter,
  MAX_CRASH_REPORTS,
  type CrashErrorType,
  type CrashReport,
  type CrashReporter,
  type CrashReporterEnv,
} from "./crashReporter.ts";
export { recordInstallState } from "./installState.ts";
export {
  consentStore,
  crashReporter,
  reportCrash,
  setCrashAppVersion,
  setUsageAppVersion,
  setUsageConsent,
  trackFeature,
  usageStats,
} from "./pageTelemetry.ts";
export { beaconPost, type BeaconPostEnv, type TelemetryPost } from "./post.ts";
export { FIRST_RUN_SENT_KEY, INSTALL_STATE_KEY, pageStorage, USAGE_STATS_KEY, type TelemetryStorage } from "./storageKeys.ts";
export { UsageStatsToggle } from "./UsageStatsToggle.tsx";
export { useUsageConsent } from "./useUsageConsent.ts";
export {
  createUsageStats,
  MAX_USAGE_EVENTS,
  type LoginProvider,
  type UsageEvent,
  type UsageFeature,
  type UsageMetadata,
  type UsageStats,
  type UsageStatsEnv,
} from "./usageStats.ts";
