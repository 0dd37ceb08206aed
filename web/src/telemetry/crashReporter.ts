import { reportablePagePath } from "./pagePath.ts";
import type { TelemetryPost } from "./post.ts";
import { acceptedVersion, cut, textOrEmpty } from "./text.ts";

export type CrashErrorType = "error" | "unhandledrejection" | "error-boundary";

export interface CrashReport {
  readonly errorType: CrashErrorType;
  readonly name: string;
  readonly message: string;
  readonly stack: string;
  readonly url: string;
  readonly appVersion: string;
  readonly os: string;
  readonly shell: boolean;
}

export interface CrashReporterEnv {
  readonly appVersion: string;
  /** The crash address, asked at each report so it follows a later server origin. */
  readonly endpoint: () => string;
  readonly post: TelemetryPost;
  /** The current page path; a query and fragment are dropped, and secret segments redacted. */
  readonly pathname: () => string;
  readonly os: string;
  readonly shell: boolean;
}

export interface CrashReporter {
  readonly count: () => number;
  readonly setAppVersion: (version: string) => void;
  /** Whether a report was sent. */
  readonly report: (errorType: CrashErrorType, name: unknown, message: unknown, stack: unknown) => boolean;
}

export const MAX_CRASH_REPORTS = 10;
const DEDUPE_TEXT_LENGTH = 200;
const LIMITS = { name: 200, message: 2000, stack: 16000, appVersion: 64, os: 200 } as const;
const IGNORED_MESSAGES: readonly RegExp[] = [/^resizeobserver loop/i, /^script error\.?$/i];

function isIgnored(message: string): boolean {
  return IGNORED_MESSAGES.some((pattern) => pattern.test(message));
}

export function createCrashReporter(env: CrashReporterEnv): CrashReporter {
  let appVersion = env.appVersion;
  let sent = 0;
  const sentKeys = new Set<string>();

  function currentPath(): string {
    try {
      return reportablePagePath(textOrEmpty(env.pathname()));
    } catch {
      return "";
    }
  }

  function report(errorType: CrashErrorType, rawName: unknown, rawMessage: unknown, rawStack: unknown): boolean {
    try {
      const name = textOrEmpty(rawName);
      const message = textOrEmpty(rawMessage);
      const stack = textOrEmpty(rawStack);
      if (name === "" && message === "" && stack === "") return false;
      if (isIgnored(message)) return false;
      if (sent >= MAX_CRASH_REPORTS) return false;
      const key = `${errorType}|${name}|${(stack === "" ? message : stack).slice(0, DEDUPE_TEXT_LENGTH)}`;
      if (sentKeys.has(key)) return false;
      const body: CrashReport = {
        errorType,
        name: cut(name, LIMITS.name),
        message: cut(message, LIMITS.message),
        stack: cut(stack, LIMITS.stack),
        url: currentPath(),
        appVersion: cut(appVersion, LIMITS.appVersion),
        os: cut(env.os, LIMITS.os),
        shell: env.shell,
      };
      env.post(env.endpoint(), JSON.stringify(body));
      sentKeys.add(key);
      sent += 1;
      return true;
    } catch {
      return false;
    }
  }

  return {
    count: () => sent,
    setAppVersion(version) {
      const accepted = acceptedVersion(version);
      if (accepted !== null) appVersion = accepted;
    },
    report,
  };
}
