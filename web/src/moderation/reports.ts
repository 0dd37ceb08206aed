import { queryOptions } from "@tanstack/react-query";
import { apiPath, type Api } from "../api/index.ts";

export type ReportReason = "spam" | "harassment" | "inappropriate" | "other";

/** The reasons a report may give, in display order. */
export const reportReasons: readonly { value: ReportReason; label: string }[] = [
  { value: "spam", label: "Spam or a scam" },
  { value: "harassment", label: "Harassment or bullying" },
  { value: "inappropriate", label: "Inappropriate content" },
  { value: "other", label: "Something else" },
];

export const MAX_REPORT_NOTE = 500;

export interface Report {
  reason: ReportReason;
  /** Trimmed, at most `MAX_REPORT_NOTE` code points. */
  note: string;
}

export interface ReportTarget {
  kind: "message" | "member";
  id: string;
  /** Who or what is reported, as the heading names it. */
  label: string;
}

export type ReportAction = "dismiss" | "handled" | "remove_message";

const actionLabels: Readonly<Record<string, string>> = {
  dismiss: "Dismissed",
  handled: "Handled",
  remove_message: "Message removed",
};

/** A report's resolution as the admins' list shows it; anything else is still open. */
export function reportResolutionLabel(action: string | null | undefined): string {
  return action != null && Object.hasOwn(actionLabels, action) ? (actionLabels[action] ?? "Open") : "Open";
}

/** A reason's label; an unknown value shows itself. */
export function reportReasonLabel(reason: string): string {
  return reportReasons.find((entry) => entry.value === reason)?.label ?? reason;
}

/** The length of a note in code points, so an emoji counts once. */
export function noteLength(note: string): number {
  return [...note].length;
}

export type ModerationCall = { readonly ok: true } | { readonly ok: false; readonly error: unknown };

async function settle(call: () => Promise<unknown>): Promise<ModerationCall> {
  try {
    await call();
    return { ok: true };
  } catch (error) {
    return { ok: false, error };
  }
}

/** Sends a report on a message or a member to the workspace's admins. */
export function sendReport(api: Pick<Api, "post">, target: ReportTarget, report: Report): Promise<ModerationCall> {
  return settle(() => {
    const path = target.kind === "message" ? apiPath`/messages/${target.id}/report` : apiPath`/members/${target.id}/report`;
    return api.post(path, { reason: report.reason, note: report.note });
  });
}

/** The admins' report list with the given status (at most 50). */
export function listReports<T = unknown>(api: Pick<Api, "get">, status: string): Promise<T> {
  const query = new URLSearchParams({ status, limit: "50" });
  return api.get<T>(`/reports?${query.toString()}`);
}

const REPORTS_KEY = ["reports"] as const;

/** The admins' report lists, one per status. */
export const reportQueries = {
  /** The prefix of every list's key, for refetching them all. */
  allKey: REPORTS_KEY,

  list: <T>(api: Pick<Api, "get">, status: string) =>
    queryOptions({
      queryKey: [...REPORTS_KEY, status] as const,
      queryFn: () => listReports<T>(api, status),
      retry: false,
    }),
};

/** Closes a report with one of the resolution actions. */
export function resolveReport(api: Pick<Api, "post">, reportId: string, action: ReportAction): Promise<ModerationCall> {
  return settle(() => api.post(apiPath`/reports/${reportId}/resolve`, { action }));
}
