import { reportReasonLabel, reportResolutionLabel, type ReportAction } from "../moderation/index.ts";
import { Button } from "../ui/index.ts";
import "./reports.css";
import "./settings.css";

export interface QueuedReport {
  id: string;
  targetKind: string;
  reason: string;
  createdAt: string;
  reporter?: { name?: string | null } | null;
  targetName?: string | null;
  snapshot?: {
    name?: string | null;
    conversationKind?: string | null;
    conversationName?: string | null;
    text?: string | null;
    statusEmoji?: string | null;
    statusText?: string | null;
    avatarUrl?: string | null;
  } | null;
  note?: string | null;
  status: string;
  resolution?: string | null;
  resolvedAt?: string | null;
}

function timeText(iso: string): string {
  return new Date(iso).toLocaleString();
}

/** What the reported member's profile showed, as the card quotes it. */
export function profileQuote(snapshot: QueuedReport["snapshot"]): string {
  const text = snapshot?.statusText ?? "";
  if (text !== "") return snapshot?.statusEmoji ? `${snapshot.statusEmoji} ${text}` : text;
  if (snapshot?.avatarUrl) return "Profile photo";
  return "No status set";
}

function whereText(snapshot: QueuedReport["snapshot"]): string | null {
  if (snapshot?.conversationKind === "dm") return "a direct message";
  if (snapshot?.conversationName) return `#${snapshot.conversationName}`;
  return null;
}

export interface ReportCardProps {
  report: QueuedReport;
  busy: boolean;
  onAct: (action: ReportAction) => void;
}

/** One report: who reported whom, what it looked like, and the actions or the resolution. */
export function ReportCard({ report, busy, onAct }: ReportCardProps) {
  const message = report.targetKind === "message";
  const target = report.targetName || report.snapshot?.name || "a member";
  const where = message ? whereText(report.snapshot) : null;
  return (
    <article className="report-card" data-testid="report-card">
      <header className="report-card-head">
        <span>{reportReasonLabel(report.reason)}</span>
        <time dateTime={report.createdAt}>{timeText(report.createdAt)}</time>
      </header>
      <p>
        <strong>{report.reporter?.name || "Someone"}</strong> reported {message ? "a message by" : "the profile of"}{" "}
        <strong>{target}</strong>
        {where !== null && ` in ${where}`}
      </p>
      {message && typeof report.snapshot?.text === "string" && (
        <blockquote>{report.snapshot.text === "" ? "(empty)" : report.snapshot.text}</blockquote>
      )}
      {!message && <blockquote>{profileQuote(report.snapshot)}</blockquote>}
      {report.note && <p>“{report.note}”</p>}
      {report.status === "open" ? (
        <div className="settings-actions">
          {message && (
            <Button variant="danger" size="normal" disabled={busy} onClick={() => onAct("remove_message")}>
              Remove message
            </Button>
          )}
          <Button size="normal" disabled={busy} onClick={() => onAct("handled")}>
            Mark handled
          </Button>
          <Button size="normal" disabled={busy} onClick={() => onAct("dismiss")}>
            Dismiss
          </Button>
        </div>
      ) : (
        <p className="muted">
          {reportResolutionLabel(report.resolution)}
          {report.resolvedAt ? ` · ${timeText(report.resolvedAt)}` : ""}
        </p>
      )}
    </article>
  );
}
