export { createConsentStore, type ConsentStore } from "./consent";
export { installCrashHandlers, type CrashEventSource } from "./crashHandlers";
export {
  createCrashReporter,
  MAX_CRASH_REPORTS,
  type CrashErrorType,
  type CrashReport,
  type CrashReporter,
  type CrashReporterEnv,
} from "./crashReporter";
export { recordInstallState } from "./installState";
export {
  consentStore,
  crashReporter,
  reportCrash,
  setCrashAppVersion,
  setUsageAppVersion,
  setUsageConsent,
  trackFeature,
  usageStats,
} from "./pageTelemetry";
export { beaconPost, type BeaconPostEnv, type TelemetryPost } from "./post";
export { FIRST_RUN_SENT_KEY, INSTALL_STATE_KEY, pageStorage, USAGE_STATS_KEY, type TelemetryStorage } from "./storageKeys";
export { UsageStatsToggle } from "./UsageStatsToggle";
export { useUsageConsent } from "./useUsageConsent";
export {
  createUsageStats,
  MAX_USAGE_EVENTS,
  type LoginProvider,
  type UsageEvent,
  type UsageFeature,
  type UsageMetadata,
  type UsageStats,
  type UsageStatsEnv,
} from "./usageStats";
