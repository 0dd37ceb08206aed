import { Flag } from "lucide-react";
import { useEffect, useRef, useState, type SubmitEvent } from "react";
import { useClientDeps, useSave } from "../state/index.ts";
import { Modal, moderationError } from "../ui/index.ts";
import { MAX_REPORT_NOTE, noteLength, reportReasons, sendReport, type Report, type ReportReason, type ReportTarget } from "./reports.ts";
import "./reportDialog.css";

export interface ReportDialogProps {
  target: ReportTarget;
  onClose: () => void;
}

/** Reports a message or a member to the workspace's admins. */
export function ReportDialog({ target, onClose }: ReportDialogProps) {
  const { api } = useClientDeps();
  const [reason, setReason] = useState<ReportReason | null>(null);
  const [note, setNote] = useState("");
  const report = useSave({
    mutationFn: async (sent: Report) => {
      const result = await sendReport(api, target, sent);
      if (!result.ok) throw result.error;
    },
  });
  const phase = report.saved ? "sent" : report.busy ? "sending" : "editing";

  const trimmedNote = note.trim();
  const length = noteLength(trimmedNote);
  const canSend = reason !== null && length <= MAX_REPORT_NOTE && phase === "editing";

  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    if (canSend) void report.run({ reason, note: trimmedNote });
  };

  return (
    <Modal onClose={onClose} className="report-dialog" aria-label="Report">
      <div className="report-dialog-body">
        <h2 className="report-title">
          <Flag size={16} aria-hidden="true" />
          {phase === "sent" ? "Report sent" : `Report ${target.label}`}
        </h2>
        {phase === "sent" ? (
          <SentView onClose={onClose} />
        ) : (
          <form onSubmit={submit}>
            <fieldset className="report-reasons">
              <legend>What's wrong?</legend>
              {reportReasons.map((entry) => (
                <label key={entry.value}>
                  <input
                    type="radio"
                    name="report-reason"
                    value={entry.value}
                    checked={reason === entry.value}
                    onChange={() => setReason(entry.value)}
                  />
                  {entry.label}
                </label>
              ))}
            </fieldset>
            <label htmlFor="report-note">
              More detail <span>(optional)</span>
            </label>
            <textarea id="report-note" rows={3} value={note} onChange={(event) => setNote(event.target.value)} />
            <div className={length > MAX_REPORT_NOTE ? "report-count over" : "report-count"} aria-live="polite">
              {length}/{MAX_REPORT_NOTE}
            </div>
            {report.error !== null && (
              <p role="alert" className="report-error">
                {moderationError(report.error)}
              </p>
            )}
            <div className="report-actions">
              <button type="button" onClick={onClose}>
                Cancel
              </button>
              <button type="submit" disabled={!canSend}>
                {phase === "sending" ? "Sending…" : "Send report"}
              </button>
            </div>
          </form>
        )}
      </div>
    </Modal>
  );
}

function SentView({ onClose }: { onClose: () => void }) {
  const close = useRef<HTMLButtonElement>(null);
  useEffect(() => close.current?.focus(), []);
  return (
    <>
      <p>Thanks. The team's admins will review it. The person you reported isn't told.</p>
      <button ref={close} type="button" onClick={onClose}>
        Close
      </button>
    </>
  );
}
