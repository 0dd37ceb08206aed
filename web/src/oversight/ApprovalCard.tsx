import { Check, KeyRound, X } from "lucide-react";
import { Link } from "react-router";
import { Avatar, Button } from "../ui/index.ts";
import {
  APPROVE_WITHOUT_SECRET_CONFIRM,
  approvalExpiryText,
  asksForCredential,
  isCompleteRow,
  MAX_NOTE_LENGTH,
  rowsValid,
  type Decision,
  type SecretRow,
} from "./approvalRules.ts";
import { localDateTime, type AgentSummary, type Approval } from "./oversightRecords.ts";
import { SecretRows } from "./SecretRows.tsx";
import "./approvals.css";

export interface ApprovalDraft {
  note: string;
  rows: SecretRow[];
}

export interface ApprovalCardProps {
  approval: Approval;
  agent: AgentSummary | undefined;
  spectator: boolean;
  deciding: boolean;
  draft: ApprovalDraft;
  now: number;
  onDraft: (draft: ApprovalDraft) => void;
  onDecide: (decision: Decision) => void;
  confirm?: (text: string) => boolean;
}

/** One agent's request, with the note, the credentials and the two decisions. */
export function ApprovalCard({
  approval,
  agent,
  spectator,
  deciding,
  draft,
  now,
  onDraft,
  onDecide,
  confirm = (text) => window.confirm(text),
}: ApprovalCardProps) {
  const wantsCredential = asksForCredential(approval.scope, approval.action);
  const missingCredential = wantsCredential && !draft.rows.some(isCompleteRow);
  const valid = rowsValid(draft.rows);
  const expiry = approval.status === "pending" ? approvalExpiryText(approval.expiresAt, now) : null;
  const agentPath = agent ? `/agents/${encodeURIComponent(agent.id)}` : null;

  const approve = () => {
    if (missingCredential && !confirm(APPROVE_WITHOUT_SECRET_CONFIRM)) return;
    onDecide("approve");
  };

  return (
    <li className="appr-card" data-testid="approval" data-approval-id={approval.id}>
      <div className="appr-main">
        <div className="appr-who">
          {agent && agentPath ? (
            <Link to={agentPath} className="appr-avatar" aria-label={agent.name}>
              <Avatar name={agent.name} agent photoUrl={agent.photoUrl} size="sm" />
            </Link>
          ) : (
            <span className="appr-avatar blank" aria-hidden="true" />
          )}
          <span className="appr-name">{agent ? agent.name || agent.handle : "unknown agent"}</span>
          {agent && agentPath && agent.handle !== "" && (
            <Link to={agentPath} className="appr-handle">
              @{agent.handle}
            </Link>
          )}
          {approval.scope !== "" && <span className="tag">{approval.scope}</span>}
        </div>
        <p className="appr-action">{approval.action}</p>
        {!spectator && missingCredential && (
          <p className="appr-credential-hint">
            <KeyRound size={14} aria-hidden="true" />
            This asks for a credential. Attach the secret below so it lands in the agent's environment — approving without one delivers
            nothing and the work stays stuck. No credential to give? Deny with a note.
          </p>
        )}
        {!spectator && Object.keys(approval.payload).length > 0 && (
          <pre className="appr-payload">{JSON.stringify(approval.payload, null, 2)}</pre>
        )}
        <p className="appr-time muted">
          requested {localDateTime(approval.createdAt)}
          {expiry !== null && <span className={expiry.startsWith("expired") ? "appr-expired" : undefined}> · {expiry}</span>}
        </p>
        {!spectator && (
          <>
            <input
              className="appr-note"
              placeholder="Optional note to the agent — sent with your decision…"
              aria-label="Note to the agent"
              maxLength={MAX_NOTE_LENGTH}
              value={draft.note}
              disabled={deciding}
              onChange={(event) => onDraft({ ...draft, note: event.target.value })}
            />
            <SecretRows rows={draft.rows} disabled={deciding} onChange={(rows) => onDraft({ ...draft, rows })} />
          </>
        )}
      </div>
      {!spectator && (
        <div className="appr-buttons">
          <Button
            variant="primary"
            size="normal"
            disabled={deciding || !valid}
            title={valid ? undefined : "Fix the secret rows: name must be ENV_VAR shaped and value non-empty"}
            onClick={approve}
          >
            <Check size={14} aria-hidden="true" />
            Approve
          </Button>
          <Button size="normal" disabled={deciding} onClick={() => onDecide("deny")}>
            <X size={14} aria-hidden="true" />
            Deny
          </Button>
        </div>
      )}
    </li>
  );
}
