import { isApiError } from "../api/index.ts";
import type { Sleep } from "./abortableSleep.ts";

/** The server's answer to starting a device login. */
export interface DeviceLoginStart {
  readonly deviceCode: string;
  readonly userCode: string;
  readonly verifyUrl: string;
  readonly expiresInSec: number;
  readonly intervalSec: number;
}

/** One poll answer: "approved", "expired", "not_found", "denied" or a still-waiting status. */
export interface DeviceLoginPoll {
  readonly status: string;
  readonly sessionToken?: string;
  readonly workspaceId?: string | null;
}

export type DeviceLoginResult =
  | { readonly status: "approved"; readonly value: DeviceLoginPoll }
  | { readonly status: "expired" }
  | { readonly status: "denied" }
  | { readonly status: "cancelled" }
  | { readonly status: "error"; readonly code: string };

export interface DeviceLoginCode {
  readonly userCode: string;
  readonly verifyUrl: string;
  /** Wall-clock milliseconds after which no further poll starts. */
  readonly expiresAt: number;
}

export interface DeviceLoginDeps {
  start(): Promise<DeviceLoginStart>;
  poll(deviceCode: string, proof: string | undefined): Promise<DeviceLoginPoll>;
  sleep: Sleep;
  now(): number;
}

export interface DeviceLoginOptions {
  readonly signal: AbortSignal;
  readonly onCode: (code: DeviceLoginCode) => void;
  readonly getProof?: () => string | undefined;
}

export const MIN_POLL_INTERVAL_MS = 1000;
/** The longest delay a timer takes (2^31 - 1 ms); a longer one fires at once. */
export const MAX_POLL_INTERVAL_MS = 2 ** 31 - 1;
/** The code's lifetime when the start reply gives no usable `expiresInSec`. */
export const DEFAULT_CODE_LIFETIME_SEC = 600;
/** The error code of a start reply without a device code or a user code. */
export const MISSING_DEVICE_CODE = "invalid_device_start";
export const RATE_LIMIT_PENALTY_MS = 5000;
/** Consecutive "billing_unavailable" poll failures that end the run. */
export const MAX_BILLING_FAILURES = 5;

/** The code of a failed call: the server's error code, or "http_" and the status. */
function failureCode(error: unknown): string {
  if (isApiError(error)) return error.message;
  if (error instanceof Error && error.message !== "") return error.message;
  return String(error);
}

/** A count of seconds from the server: a finite number of at least 0, else `fallback`. */
function secondsOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) && value >= 0 ? value : fallback;
}

function isNonEmptyText(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

/** A poll interval within the bounds: at least the minimum, at most what a timer can wait. */
function boundedInterval(ms: number): number {
  return Math.min(MAX_POLL_INTERVAL_MS, Math.max(MIN_POLL_INTERVAL_MS, ms));
}

/** Starts a device login and polls until it is approved, denied, expired, cancelled or fails. */
export async function runDeviceLogin(deps: DeviceLoginDeps, options: DeviceLoginOptions): Promise<DeviceLoginResult> {
  const { signal } = options;
  if (signal.aborted) return { status: "cancelled" };

  let started: DeviceLoginStart;
  try {
    started = await deps.start();
  } catch (error) {
    // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- the signal may abort while the call is awaited
    return signal.aborted ? { status: "cancelled" } : { status: "error", code: failureCode(error) };
  }
  // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- the signal may abort while the call is awaited
  if (signal.aborted) return { status: "cancelled" };
  const { deviceCode, userCode } = started as { deviceCode?: unknown; userCode?: unknown };
  if (!isNonEmptyText(deviceCode) || !isNonEmptyText(userCode)) return { status: "error", code: MISSING_DEVICE_CODE };

  const deadline = deps.now() + secondsOr(started.expiresInSec, DEFAULT_CODE_LIFETIME_SEC) * 1000;
  options.onCode({ userCode, verifyUrl: started.verifyUrl, expiresAt: deadline });

  // No usable interval polls as often as allowed.
  let intervalMs = boundedInterval(secondsOr(started.intervalSec, 0) * 1000);
  let billingFailures = 0;
  for (;;) {
    const left = deadline - deps.now();
    if (left <= 0) return { status: "expired" };
    try {
      // The last sleep ends at the deadline, so the run never waits past the code's expiry.
      await deps.sleep(Math.min(intervalMs, left), signal);
    } catch {
      return { status: "cancelled" };
    }
    // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- the signal may abort while the call is awaited
    if (signal.aborted) return { status: "cancelled" };

    let reply: DeviceLoginPoll;
    try {
      reply = await deps.poll(deviceCode, options.getProof?.());
    } catch (error) {
      // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- the signal may abort while the call is awaited
      if (signal.aborted) return { status: "cancelled" };
      const code = failureCode(error);
      if (code === "rate_limited") {
        intervalMs = boundedInterval(intervalMs + RATE_LIMIT_PENALTY_MS);
        continue;
      }
      if (code === "billing_unavailable") {
        billingFailures += 1;
        if (billingFailures >= MAX_BILLING_FAILURES) return { status: "error", code };
        continue;
      }
      return { status: "error", code };
    }
    billingFailures = 0;
    switch (reply.status) {
      case "approved":
        return { status: "approved", value: reply };
      case "expired":
      case "not_found":
        return { status: "expired" };
      case "denied":
        return { status: "denied" };
    }
  }
}
