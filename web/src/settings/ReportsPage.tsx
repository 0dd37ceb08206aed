import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Flag } from "lucide-react";
import { useState } from "react";
import { isApiError } from "../api/index.ts";
import { moderationError, reportQueries, resolveReport, type ReportAction } from "../moderation/index.ts";
import { useClientDeps } from "../state/index.ts";
import { LoadState } from "../ui/index.ts";
import { ReportCard, type QueuedReport } from "./ReportCard.tsx";
import "./reports.css";
import "./settings.css";

type Status = "open" | "closed";

/** The admins' queue of what people reported. */
export function ReportsPage() {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const [status, setStatus] = useState<Status>("open");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const list = useQuery(reportQueries.list<{ reports: QueuedReport[] }>(api, status));

  const act = async (reportId: string, action: ReportAction) => {
    setBusy(true);
    setFailure(null);
    const result = await resolveReport(api, reportId, action);
    if (!result.ok) setFailure(moderationError(result.error));
    await client.invalidateQueries({ queryKey: reportQueries.allKey });
    setBusy(false);
  };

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
      {failure !== null && (
        <p className="report-error" role="alert">
          {failure}
        </p>
      )}
      <LoadState query={list} describe={moderationError}>
        {reports.length === 0 ? (
          <p className="muted">{status === "open" ? "Nothing to review." : "Nothing handled yet."}</p>
        ) : (
          reports.map((report) => (
            <ReportCard key={report.id} report={report} busy={busy} onAct={(action) => void act(report.id, action)} />
          ))
        )}
      </LoadState>
    </div>
  );
}
