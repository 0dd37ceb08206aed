import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Flag } from "lucide-react";
import { useState } from "react";
import { isApiError } from "../api/index.ts";
import { reportQueries, resolveReport, type ReportAction } from "../moderation/index.ts";
import { useClientDeps, useSave } from "../state/index.ts";
import { LoadState, moderationError } from "../ui/index.ts";
import { ReportCard, type QueuedReport } from "./ReportCard.tsx";
import "./reports.css";
import "./settings.css";

type Status = "open" | "closed";

/** The admins' queue of what people reported. */
export function ReportsPage() {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const [status, setStatus] = useState<Status>("open");
  const list = useQuery(reportQueries.list<{ reports: QueuedReport[] }>(api, status));
  // One report at a time; the lists are fetched again whatever the outcome.
  const resolve = useSave({
    mutationFn: async ({ reportId, action }: { reportId: string; action: ReportAction }) => {
      const result = await resolveReport(api, reportId, action);
      if (!result.ok) throw result.error;
    },
    onSettled: () => client.invalidateQueries({ queryKey: reportQueries.allKey }),
  });

  const head = (
    <header className="reports-head">
      <h1 className="page-title">
        <Flag size={18} aria-hidden="true" />
        Reports
      </h1>
      <p className="muted">What people in this team reported. Reporters are visible to admins only; the person reported is never told.</p>
    </header>
  );

  if (isApiError(list.error) && list.error.status === 403) {
    return (
      <div className="reports-page">
        {head}
        <p>Only team admins can review reports.</p>
      </div>
    );
  }

  const reports = list.data?.reports ?? [];
  return (
    <div className="reports-page">
      {head}
      <div className="seg report-tabs" role="tablist" aria-label="Report status">
        {(["open", "closed"] as const).map((value) => (
          <button
            key={value}
            type="button"
            role="tab"
            className="seg-opt"
            aria-selected={status === value}
            aria-pressed={status === value}
            onClick={() => setStatus(value)}
          >
            {value === "open" ? "Open" : "Handled"}
          </button>
        ))}
      </div>
      {resolve.error !== null && (
        <p className="report-error" role="alert">
          {moderationError(resolve.error)}
        </p>
      )}
      <LoadState query={list} describe={moderationError}>
        {reports.length === 0 ? (
          <p className="muted">{status === "open" ? "Nothing to review." : "Nothing handled yet."}</p>
        ) : (
          reports.map((report) => (
            <ReportCard
              key={report.id}
              report={report}
              busy={resolve.busy}
              onAct={(action) => void resolve.run({ reportId: report.id, action })}
            />
          ))
        )}
      </LoadState>
    </div>
  );
}
