import { createConsentStore, type ConsentStore } from "./consent.ts";
import { installCrashHandlers } from "./crashHandlers.ts";
import { createCrashReporter, type CrashErrorType, type CrashReporter } from "./crashReporter.ts";
import { hasWindow, pageTelemetryEnv, telemetryEndpoint } from "./pageEnv.ts";
import { pageStorage } from "./storageKeys.ts";
import { createUsageStats, type UsageFeature, type UsageMetadata, type UsageStats } from "./usageStats.ts";

let pageReporter: CrashReporter | null = null;
let pageUsageStats: UsageStats | null = null;

/** The page's one consent store. */
export const consentStore: ConsentStore = createConsentStore(pageStorage());

/** The page's one crash reporter, created with its page-wide handlers on first call; null outside a window. */
export function crashReporter(): CrashReporter | null {
  if (pageReporter === null && hasWindow()) {
    pageReporter = createCrashReporter({
      ...pageTelemetryEnv(),
      endpoint: telemetryEndpoint("/telemetry/crash"),
      pathname: () => window.location.pathname,
    });
    installCrashHandlers(window, pageReporter);
  }
  return pageReporter;
}

export function setCrashAppVersion(version: string): void {
  pageReporter?.setAppVersion(version);
}

/** Reports a failure; does nothing before the page's reporter exists. */
export function reportCrash(errorType: CrashErrorType, name: unknown, message: unknown, stack: unknown): void {
  pageReporter?.report(errorType, name, message, stack);
}

/** The page's one usage sender, created on first call; null outside a window. */
export function usageStats(): UsageStats | null {
  if (pageUsageStats === null && hasWindow()) {
    pageUsageStats = createUsageStats({
      ...pageTelemetryEnv(),
      endpoint: telemetryEndpoint("/telemetry/feature"),
      consent: consentStore.get,
      storage: pageStorage(),
    });
  }
  return pageUsageStats;
}

export function trackFeature(feature: UsageFeature, metadata?: UsageMetadata): void {
  usageStats()?.track(feature, metadata);
}

/** Called by the shell handshake with the desktop application's version. */
export function setUsageAppVersion(version: string): void {
  usageStats()?.setAppVersion(version);
}

/** Records the user's choice; giving consent may send the first-run event. */
export function setUsageConsent(consented: boolean): void {
  consentStore.set(consented);
  if (consented) usageStats()?.noteFirstRun();
}
