import type { TelemetryPost } from "./post.ts";
import { FIRST_RUN_SENT_KEY, INSTALL_STATE_KEY, type TelemetryStorage } from "./storageKeys.ts";
import { acceptedVersion, cut } from "./text.ts";

export type LoginProvider = "google" | "github" | "email";

export type UsageFeature = "auth.login.clicked" | "auth.login.succeeded" | "auth.login.failed" | "auth.login.cancelled" | "app.first_run";

export type UsageMetadata = Readonly<Record<string, string>>;

export interface UsageEvent {
  readonly consent: true;
  readonly feature: UsageFeature;
  readonly metadata?: UsageMetadata;
  readonly appVersion: string;
  readonly os: string;
  readonly shell: boolean;
}

export interface UsageStatsEnv {
  /** The feature address, asked at each event so it follows a later server origin. */
  readonly endpoint: () => string;
  readonly post: TelemetryPost;
  readonly consent: () => boolean;
  readonly appVersion: string;
  readonly os: string;
  readonly shell: boolean;
  readonly storage: Pick<TelemetryStorage, "getItem" | "setItem"> | null;
}

export interface UsageStats {
  readonly count: () => number;
  /** Whether the event was sent. */
  readonly track: (feature: UsageFeature, metadata?: UsageMetadata) => boolean;
  /** Sends "app.first_run" once per fresh installation inside the shell, with consent. */
  readonly noteFirstRun: () => void;
  readonly setAppVersion: (version: string) => void;
}

export const MAX_USAGE_EVENTS = 30;
const OS_LIMIT = 200;

export function createUsageStats(env: UsageStatsEnv): UsageStats {
  let appVersion = env.appVersion;
  let sent = 0;

  function track(feature: UsageFeature, metadata?: UsageMetadata): boolean {
    try {
      if (!env.consent()) return false;
      if (sent >= MAX_USAGE_EVENTS) return false;
      const body: UsageEvent = {
        consent: true,
        feature,
        ...(metadata === undefined ? {} : { metadata }),
        appVersion,
        os: cut(env.os, OS_LIMIT),
        shell: env.shell,
      };
      env.post(env.endpoint(), JSON.stringify(body));
      sent += 1;
      return true;
    } catch {
      return false;
    }
  }

  function noteFirstRun(): void {
    const storage = env.storage;
    if (!env.shell || storage === null) return;
    try {
      if (!env.consent()) return;
      if (storage.getItem(INSTALL_STATE_KEY) !== "fresh") return;
      if (storage.getItem(FIRST_RUN_SENT_KEY) !== null) return;
      // Marked before sending, so a failed write never leads to a second first run.
      storage.setItem(FIRST_RUN_SENT_KEY, "1");
    } catch {
      return;
    }
    track("app.first_run");
  }

  return {
    count: () => sent,
    track,
    noteFirstRun,
    setAppVersion(version) {
      const accepted = acceptedVersion(version);
      if (accepted !== null) appVersion = accepted;
    },
  };
}
